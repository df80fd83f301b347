// How the gallery draws its thumbnails: the side of the box they fit into, and whether each picture is
// drawn at its own pixel size (never enlarged) so sizes compare by eye; kept between runs beside the
// program's other settings. A run without them looks as the gallery always has.
#pragma once

#include <QSize>
#include <array>

class QSettings;

namespace gallery {

// The sides the size control offers, in pixels; the default is the box the gallery has always had.
inline constexpr std::array<int, 6> kThumbnailSides{48, 64, 96, 128, 192, 256};
inline constexpr int kDefaultThumbnailSide = 96;

struct GalleryLook {
    int thumbnailSide = kDefaultThumbnailSide;
    bool trueSize = false;  // 実寸: at most the picture's own size, only ever reduced to fit
    friend bool operator==(const GalleryLook&, const GalleryLook&) = default;
};

inline constexpr const char* kThumbnailSideKey = "gallery/thumbnailSize";
inline constexpr const char* kTrueSizeKey = "gallery/trueSize";

// The box the thumbnail of a `width` x `height` picture is fitted into under `look`.
QSize thumbnailBox(const GalleryLook& look, int width, int height);

// The look kept in `settings`; the default for what it lacks or holds in a form not its own (a side
// the control does not offer included).
GalleryLook loadLook(const QSettings& settings);
// Keeps `look` in `settings` and writes it out at once.
void saveLook(QSettings& settings, const GalleryLook& look);

}  // namespace gallery
