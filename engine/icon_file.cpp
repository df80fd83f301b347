// iconFileHeader: the directory's fields byte by byte, little-endian.
#include "engine/icon_file.h"

#include <algorithm>

#include "engine/little_endian.h"

namespace engine {
namespace {

// A directory entry holds each dimension in a byte, where 0 stands for 256; a larger one cannot be
// told there, and 0 is what readers take to mean "read it from the DIB".
std::uint8_t dimensionByte(std::int32_t pixels) {
    return pixels > 0 && pixels < 256 ? static_cast<std::uint8_t>(pixels) : 0;
}

// The palette's entries when it has fewer than 256, else 0 (no palette, or one a byte cannot count).
std::uint8_t colourCountByte(const BITMAPINFOHEADER& info) {
    if (info.biBitCount <= 0 || info.biBitCount > 8) return 0;
    const std::int64_t most = std::int64_t{1} << info.biBitCount;
    const std::int64_t used = info.biClrUsed > 0 && info.biClrUsed <= most ? info.biClrUsed : most;
    return used < 256 ? static_cast<std::uint8_t>(used) : 0;
}

}  // namespace

std::array<std::uint8_t, kIconFileHeaderSize> iconFileHeader(const BITMAPINFOHEADER& info,
                                                             std::int32_t height, std::int64_t dibBytes) {
    std::array<std::uint8_t, kIconFileHeaderSize> out{};
    std::uint8_t* dir = out.data();
    le::put16(dir + 2, kIconFileType);
    le::put16(dir + 4, 1);
    std::uint8_t* entry = dir + kIconDirSize;
    entry[0] = dimensionByte(info.biWidth);
    entry[1] = dimensionByte(height);
    entry[2] = colourCountByte(info);
    le::put16(entry + 4, static_cast<std::uint16_t>(info.biPlanes));
    le::put16(entry + 6, static_cast<std::uint16_t>(info.biBitCount));
    le::put32(entry + 8, static_cast<std::uint32_t>(std::clamp<std::int64_t>(dibBytes, 0, UINT32_MAX)));
    le::put32(entry + 12, static_cast<std::uint32_t>(kIconFileHeaderSize));
    return out;
}

}  // namespace engine
