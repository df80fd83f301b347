// Image control: draws its picture stretched or at natural size, over a checkerboard where it has an
// alpha channel.
#include "platform/gui/image.h"

#include <QPainter>
#include <algorithm>

#include "platform/gui/form.h"
#include "platform/picture/checkerboard.h"

namespace platform {

Image::Image(QWidget* container, int left, int top, int width, int height, Stretch stretch)
    : TwipPlaced<QWidget>(controlParent(container)), m_stretch(stretch) {
    setFocusPolicy(Qt::NoFocus);
    place(left, top, width, height);
}

void Image::setStretch(Stretch stretch) {
    m_stretch = stretch;
    // Turning Stretch off resizes the control to its picture; turning it on again keeps that size,
    // as the earlier one is not stored.
    fitToPicture();
    update();
}

void Image::setPicture(const QImage& picture) {
    m_picture = picture;
    m_pixmap = picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
    fitToPicture();
    update();
}

// Left and Top stay put, and a null picture leaves the size alone, so clearing never collapses the
// control.
void Image::fitToPicture() {
    if (m_stretch == Stretch::On || m_picture.isNull()) return;
    place(Left(), Top(), toTwips(m_picture.width()), toTwips(m_picture.height()));
}

void Image::setPictureArea(int left, int top, int width, int height) {
    // At least 1 pixel each way: a 0 by 0 area would be a null QRect, which pictureRect takes as
    // the whole control.
    m_area =
        QRect(toPixels(left), toPixels(top), std::max(toPixels(width), 1), std::max(toPixels(height), 1));
    update();
}

QRect Image::pictureRect() const {
    if (m_pixmap.isNull()) return {};
    // The picture area is ignored here; it counts only with Stretch on.
    if (m_stretch == Stretch::Off) return QRect(QPoint(0, 0), m_pixmap.size());
    return m_area.isNull() ? rect() : m_area;
}

void Image::paintEvent(QPaintEvent*) {
    if (m_pixmap.isNull()) return;
    QPainter painter(this);
    const QRect target = pictureRect();
    if (m_picture.hasAlphaChannel()) {
        // Starts the pattern at the picture's corner, so it moves with the picture area.
        painter.setBrushOrigin(target.topLeft());
        painter.fillRect(target, checkerboardBrush());
    }
    if (m_stretch == Stretch::Off) {
        painter.drawPixmap(0, 0, m_pixmap);
        return;
    }
    // Enlarged pixels stay crisp (these are icons and small bitmaps); reductions are smoothed.
    const bool shrinking = target.width() < m_pixmap.width() || target.height() < m_pixmap.height();
    // One smaller side is enough for smoothing: 32x32 drawn into 64x16 is smoothed because 16 <
    // 32.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, shrinking);
    painter.drawPixmap(target, m_pixmap);
}

}  // namespace platform
