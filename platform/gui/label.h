// A text label placed in twips: plain text (a path with "&" or "<" shows as it is), wrapped over several
// lines at word boundaries or, for long names without spaces, anywhere; own back and fore colours. A label
// that shows a path can shorten it in the middle when it does not fit, keeping the file's own name.
#pragma once

#include <QWidget>

#include "platform/gui/twip_placed.h"

namespace platform {

enum class LabelBackground { Opaque, Transparent };
// Whether a caption too long for the label is cut off at its end, or shortened as a path (see
// path_ellipsis.h).
enum class LabelEllipsis { None, Path };

class Label : public TwipPlaced<QWidget> {
    Q_OBJECT

  public:
    // Creates the label in the container at the twip rectangle; it starts with the given caption.
    Label(QWidget* container, const QString& caption, int left, int top, int width, int height);

    // Sets the text and schedules a repaint.
    void setCaption(const QString& caption);
    // Returns the text exactly as set.
    QString caption() const { return m_caption; }
    // Sets the colour filling the label (Opaque style).
    void setBackColor(const QColor& color);
    // Chooses whether the label fills its background or lets its container show through.
    void setBackStyle(LabelBackground style);
    // Sets the text colour.
    void setForeColor(const QColor& color);
    // Chooses how a caption that does not fit is shown.
    void setEllipsis(LabelEllipsis ellipsis);
    // Returns the text the label draws now: the caption, or its shortened form.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_caption;
    LabelBackground m_backStyle = LabelBackground::Opaque;
    LabelEllipsis m_ellipsis = LabelEllipsis::None;
};

}  // namespace platform
