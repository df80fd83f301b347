// An image control placed in twips. With Stretch on, the picture is scaled to the control's size; with it
// off, the control takes the picture's own size. An empty picture shows nothing (the container shows
// through).
#pragma once

#include <QImage>
#include <QPixmap>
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

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void fitToPicture();

    Stretch m_stretch;
    QImage m_picture;
    QPixmap m_pixmap;
};

}  // namespace platform
