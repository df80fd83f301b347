// Image control: draws its picture stretched or at natural size.
#include "platform/gui/image.h"

#include <QPainter>

#include "platform/gui/form.h"

namespace platform {

Image::Image(QWidget* container, int left, int top, int width, int height, Stretch stretch)
    : TwipPlaced<QWidget>(controlParent(container)), m_stretch(stretch) {
    setFocusPolicy(Qt::NoFocus);
    place(left, top, width, height);
}

void Image::setStretch(Stretch stretch) {
    m_stretch = stretch;
    fitToPicture();
    update();
}

void Image::setPicture(const QImage& picture) {
    m_picture = picture;
    m_pixmap = picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
    fitToPicture();
    update();
}

void Image::fitToPicture() {
    if (m_stretch == Stretch::On || m_picture.isNull()) return;
    place(Left(), Top(), toTwips(m_picture.width()), toTwips(m_picture.height()));
}

void Image::paintEvent(QPaintEvent*) {
    if (m_pixmap.isNull()) return;
    QPainter painter(this);
    if (m_stretch == Stretch::Off) {
        painter.drawPixmap(0, 0, m_pixmap);
        return;
    }
    // Enlarged pixels stay crisp (these are icons and small bitmaps); reductions are smoothed.
    const bool shrinking = width() < m_pixmap.width() || height() < m_pixmap.height();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, shrinking);
    painter.drawPixmap(rect(), m_pixmap);
}

}  // namespace platform
