// The one-picture ICO file an icon found in a source is kept as: a 6-byte header and one 16-byte
// directory entry in front of the icon's DIB, which follows unchanged with its AND mask.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/bitmap_records.h"

namespace engine {

// ICONDIR (reserved, type, count) and one ICONDIRENTRY: where the DIB starts in the file.
inline constexpr std::size_t kIconDirSize = 6;
inline constexpr std::size_t kIconDirEntrySize = 16;
inline constexpr std::size_t kIconFileHeaderSize = kIconDirSize + kIconDirEntrySize;
inline constexpr std::uint16_t kIconFileType = 1;

// The 22 bytes in front of an icon's `dibBytes` bytes of DIB, whose information header is `info` as
// stored (double height) and whose picture is `height` rows high.
std::array<std::uint8_t, kIconFileHeaderSize> iconFileHeader(const BITMAPINFOHEADER& info,
                                                             std::int32_t height, std::int64_t dibBytes);

}  // namespace engine
