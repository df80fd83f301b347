// makeThumbnail: decode through picture loading, fit, lay over the checkerboard.
#include "platform/gui/thumbnail.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/gui/checkerboard.h"
#include "platform/gui/picture.h"

namespace platform {
namespace {

// Turns an image file's bytes into a small opaque picture. The size is probed first, so an
// oversized picture is refused before its pixels are decoded; the rest is then decoded, scaled and
// painted into an RGB32 image.
QSize fitted(QSize picture, QSize box) {
    // A 16x16 icon in a 100x60 box gives min(6.25, 3.75), floored to 3, so 48x48; a 400x200
    // picture gives 0.25, so 100x50.
    const double scale = std::min(static_cast<double>(box.width()) / picture.width(),
                                  static_cast<double>(box.height()) / picture.height());
    // Small icons grow by a whole factor, so each of their pixels stays a square.
    const double used = scale >= 1.0 ? std::floor(scale) : scale;
    return {std::max(1, static_cast<int>(std::lround(picture.width() * used))),
            std::max(1, static_cast<int>(std::lround(picture.height() * used)))};
}

}  // namespace

Thumbnail makeThumbnail(std::span<const std::uint8_t> file, QSize box) {
    // Wraps the caller's memory without copying it, so `file` must stay valid throughout the call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                                     static_cast<qsizetype>(file.size()));
    {
        QBuffer device;
        device.setData(bytes);
        if (!device.open(QIODevice::ReadOnly)) return {};
        QImageReader probe(&device);
        probe.setDecideFormatFromContent(true);
        const QSize size = probe.size();
        // Widened before multiplying, so huge dimensions cannot overflow int. A size the probe
        // cannot tell is left to the decoder.
        if (size.isValid() && static_cast<std::int64_t>(size.width()) * size.height() > kThumbnailPixelLimit)
            return {ThumbnailStatus::TooLarge, {}};
    }
    const QImage picture = LoadPicture(bytes);
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return {};
    const QSize size = fitted(picture.size(), box);
    const bool shrinking = size.width() < picture.width() || size.height() < picture.height();
    const QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio,
                                         shrinking ? Qt::SmoothTransformation : Qt::FastTransformation);
    // The pixels start uninitialised: an opaque picture covers them all, one with alpha needs the
    // checkerboard beneath it.
    QImage thumbnail(size, QImage::Format_RGB32);
    QPainter painter(&thumbnail);
    if (scaled.hasAlphaChannel()) painter.fillRect(thumbnail.rect(), checkerboardBrush());
    painter.drawImage(0, 0, scaled);
    painter.end();
    return {ThumbnailStatus::Ready, thumbnail};
}

}  // namespace platform
