// Picks and decodes the member of an icon or cursor file (in memory) that a thumbnail of a given
// size is made from: the smallest at least that size, else the largest; the deepest of equal size.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "thumbnailer/rgba_picture.h"

namespace thumbnailer {

// The chosen member of `iconFile` decoded (a PNG, or a DIB with its AND mask), or nullopt when the
// file or that member cannot be decoded.
std::optional<RgbaPicture> decodeIconMember(std::span<const std::uint8_t> iconFile, int size);

}  // namespace thumbnailer
