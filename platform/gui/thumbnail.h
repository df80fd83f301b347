// Thumbnails for the gallery: a stand-alone image file's bytes decoded (as picture loading does) and
// scaled to fit a box at the picture's own proportions, its transparency laid over the checkerboard.
// Safe on any thread: it makes QImages only.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <span>

namespace platform {

enum class ThumbnailStatus { Ready, TooLarge, Undecodable };

struct Thumbnail {
    ThumbnailStatus status = ThumbnailStatus::Undecodable;
    QImage image;  // opaque, at most the box's size; null unless Ready
};

// Pictures of more pixels than this are not decoded for a thumbnail.
inline constexpr std::int64_t kThumbnailPixelLimit = std::int64_t{4} << 20;

// The thumbnail of the picture in `file`, fitted into `box`: enlarged by a whole factor (pixels kept
// crisp), or reduced smoothly. A picture that cannot be decoded, or is larger than the limit, gives no image.
Thumbnail makeThumbnail(std::span<const std::uint8_t> file, QSize box);

}  // namespace platform
