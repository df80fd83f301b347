// An image control placed in twips. With Stretch on, the picture is scaled to the control's size (or to
// a picture area inside it); with it off, the control takes the picture's own size. An empty picture shows
// nothing (the container shows through); where a picture is transparent, a light checkerboard shows.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include "platform/gui/twip_placed.h"

namespace platform {

enum class Stretch { Off, On };

class Image : public TwipPlaced<QWidget> {
    Q_OBJECT

  public:
    // Creates an empty image control in the container at the twip rectangle.
    Image(QWidget* container, int left, int top, int width, int height, Stretch stretch = Stretch::Off);

    // Chooses whether the picture is scaled to the control.
    void setStretch(Stretch stretch);
    // Returns the Stretch setting.
    Stretch stretch() const { return m_stretch; }
    // Shows the picture (a null image clears the control).
    void setPicture(const QImage& picture);
    // Removes the picture.
    void clearPicture() { setPicture(QImage()); }
    // Returns the picture shown, null when empty.
    QImage picture() const { return m_picture; }
    // Tells whether a picture is shown.
    bool hasPicture() const { return !m_picture.isNull(); }
    // With Stretch on, scales the picture to this twip rectangle of the control instead of all of it.
    void setPictureArea(int left, int top, int width, int height);
    // Scales the picture to the whole control again.
    void clearPictureArea() {
        m_area = QRect();
        update();
    }
    // Returns the pixel rectangle of the control the picture is drawn in (empty without a picture).
    QRect pictureRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void fitToPicture();

    Stretch m_stretch;
    QImage m_picture;
    QPixmap m_pixmap;
    QRect m_area;  // in pixels; null: the whole control
};

}  // namespace platform
