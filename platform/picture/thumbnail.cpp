// makeThumbnail: small pictures through picture loading, large ones read at their thumbnail's size;
// then fitted and laid over the checkerboard.
#include "platform/picture/thumbnail.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/png_rule.h"
#include "platform/picture/bmp_rows_sample.h"
#include "platform/picture/checkerboard.h"
#include "platform/picture/picture.h"
#include "platform/picture/png_at_size.h"

namespace platform {
namespace {

QSize fitted(QSize picture, QSize box) {
    const double scale = std::min(static_cast<double>(box.width()) / picture.width(),
                                  static_cast<double>(box.height()) / picture.height());
    // Small icons grow by a whole factor, so each of their pixels stays a square.
    const double used = scale >= 1.0 ? std::floor(scale) : scale;
    return {std::max(1, static_cast<int>(std::lround(picture.width() * used))),
            std::max(1, static_cast<int>(std::lround(picture.height() * used)))};
}

std::int64_t pixelsOf(QSize size) { return static_cast<std::int64_t>(size.width()) * size.height(); }

// The picture laid over the checkerboard where it is transparent, as an opaque image of its size.
Thumbnail overCheckerboard(const QImage& scaled) {
    QImage thumbnail(scaled.size(), QImage::Format_RGB32);
    QPainter painter(&thumbnail);
    if (scaled.hasAlphaChannel()) painter.fillRect(thumbnail.rect(), checkerboardBrush());
    painter.drawImage(0, 0, scaled);
    painter.end();
    return {ThumbnailStatus::Ready, thumbnail};
}

Thumbnail wholeThumbnail(const QByteArray& bytes, QSize box) {
    {
        QBuffer device;
        device.setData(bytes);
        if (!device.open(QIODevice::ReadOnly)) return {};
        QImageReader probe(&device);
        probe.setDecideFormatFromContent(true);
        const QSize size = probe.size();
        if (size.isValid() && pixelsOf(size) > kThumbnailPixelLimit) return {ThumbnailStatus::TooLarge, {}};
    }
    LoadedPicture loaded = loadPicture(bytes);
    // An icon's directory cannot state its size: the decoding bound tells it too large.
    if (loaded.status == PictureStatus::TooLarge) return {ThumbnailStatus::TooLarge, {}};
    QImage picture = std::move(loaded.image);
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return {};
    // A transparent colour of a 1-bit or palette picture lives in its colour table, which scaling and
    // drawing do not all honour: as 32-bit pixels it is kept everywhere.
    if (picture.hasAlphaChannel()) picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSize size = fitted(picture.size(), box);
    const bool shrinking = size.width() < picture.width() || size.height() < picture.height();
    return overCheckerboard(picture.scaled(size, Qt::IgnoreAspectRatio,
                                           shrinking ? Qt::SmoothTransformation : Qt::FastTransformation));
}

// The size IHDR gives a PNG stream, or an invalid size for anything else.
QSize pngSize(ImageFileReader& file) {
    std::uint8_t head[engine::kPngHeightAt + 4] = {};
    if (!file.readAt(0, head) ||
        !std::equal(engine::kPngSignature.begin(), engine::kPngSignature.end(), head))
        return {};
    const auto big = [&](std::size_t at) {
        return (std::int64_t{head[at]} << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    const std::int64_t width = big(engine::kPngWidthAt);
    const std::int64_t height = big(engine::kPngHeightAt);
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return {};
    return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

Thumbnail makeThumbnail(ImageFileReader& file, QSize box, const std::atomic<bool>* cancel) {
    const QSize png = pngSize(file);
    const QSize bmp = png.isValid() ? QSize() : sampledBmpSize(file);
    const QSize size = png.isValid() ? png : bmp;
    const bool large =
        file.size() > kThumbnailByteLimit || (size.isValid() && pixelsOf(size) > kThumbnailPixelLimit);
    if (!large) {
        QByteArray bytes(static_cast<qsizetype>(file.size()), Qt::Uninitialized);
        if (!file.readAt(
                0, {reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())}))
            return {};
        return wholeThumbnail(bytes, box);
    }
    if (!size.isValid() || pixelsOf(size) > kLargeThumbnailPixelLimit) return {ThumbnailStatus::TooLarge, {}};
    // Large pictures only ever shrink into a thumbnail's box.
    const QSize target = fitted(size, box).boundedTo(size);
    const QImage scaled = png.isValid() ? readPngAtSize(file, target, cancel) : sampleBmpRows(file, target);
    if (scaled.isNull()) return {};
    return overCheckerboard(scaled);
}

Thumbnail makeThumbnail(std::span<const std::uint8_t> file, QSize box) {
    MemoryImageFile reader(file);
    return makeThumbnail(reader, box, nullptr);
}

}  // namespace platform
