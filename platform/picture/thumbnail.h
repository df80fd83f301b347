// Thumbnails for the gallery: a stand-alone image file decoded and scaled to fit a box at the picture's
// own proportions, its transparency laid over the checkerboard. Small pictures are decoded whole, as
// picture loading does; large PNG and uncompressed BMP pictures are read straight at the thumbnail's
// size, so memory stays small whatever their size. Safe on any thread: it makes QImages only.
#pragma once

#include <QImage>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <span>

#include "platform/picture/image_file_reader.h"

namespace platform {

enum class ThumbnailStatus { Ready, TooLarge, Undecodable };

struct Thumbnail {
    ThumbnailStatus status = ThumbnailStatus::Undecodable;
    QImage image;  // opaque, at most the box's size; null unless Ready
};

// Pictures of at most this many pixels, in files of at most this many bytes, are decoded whole.
inline constexpr std::int64_t kThumbnailPixelLimit = std::int64_t{4} << 20;
inline constexpr std::int64_t kThumbnailByteLimit = std::int64_t{4} << 20;
// Larger PNG and uncompressed BMP pictures, up to this many pixels, are read at the thumbnail's size.
inline constexpr std::int64_t kLargeThumbnailPixelLimit = std::int64_t{256} << 20;

// The thumbnail of the picture in `file`, fitted into `box`: enlarged by a whole factor (pixels kept
// crisp), or reduced smoothly. A picture that cannot be decoded, or is larger than the limits allow,
// gives no image; so does one whose decoding `cancel` stops. A reader's own error reaches the caller.
Thumbnail makeThumbnail(ImageFileReader& file, QSize box, const std::atomic<bool>* cancel = nullptr);
// The same for a file in memory.
Thumbnail makeThumbnail(std::span<const std::uint8_t> file, QSize box);

}  // namespace platform
