// One brush tile, made once.
#include "platform/picture/checkerboard.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

namespace platform {
namespace {

// Squares light enough that a black or dark pixel stands out on both.
constexpr int kCheckerSquarePx = 8;

}  // namespace

const QBrush& checkerboardBrush() {
    static const QBrush brush = [] {
        QImage tile(2 * kCheckerSquarePx, 2 * kCheckerSquarePx, QImage::Format_RGB32);
        tile.fill(QColor(0xFF, 0xFF, 0xFF));
        QPainter painter(&tile);
        const QColor grey(0xD8, 0xD8, 0xD8);
        painter.fillRect(kCheckerSquarePx, 0, kCheckerSquarePx, kCheckerSquarePx, grey);
        painter.fillRect(0, kCheckerSquarePx, kCheckerSquarePx, kCheckerSquarePx, grey);
        painter.end();
        // An image tile, not a pixmap, so worker threads may paint with the brush too.
        return QBrush(tile);
    }();
    return brush;
}

}  // namespace platform
