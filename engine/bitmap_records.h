// The two BMP header records, BITMAPFILEHEADER and BITMAPINFOHEADER, and their little-endian
// on-disk forms, read and written field by field so the host's layout never matters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace engine {

inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::size_t kInfoHeaderSize = 40;

struct BITMAPFILEHEADER {
    std::array<char, 2> bfType{};  // "BM" marks a file header
    std::int32_t bfSize = 0;       // length of the whole image in bytes
    std::int16_t bfReserved1 = 0;
    std::int16_t bfReserved2 = 0;
    std::int32_t bfOffBits = 0;  // offset of the pixels from the header's first byte
};

struct BITMAPINFOHEADER {
    std::int32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::int16_t biPlanes = 0;
    std::int16_t biBitCount = 0;
    std::int32_t biCompression = 0;
    std::int32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::int32_t biClrUsed = 0;
    std::int32_t biClrImportant = 0;
};

// Reads a file header from its 14 on-disk bytes.
BITMAPFILEHEADER readFileHeader(std::span<const std::uint8_t, kFileHeaderSize> bytes);
// The 14 on-disk bytes of a file header.
std::array<std::uint8_t, kFileHeaderSize> writeFileHeader(const BITMAPFILEHEADER& header);
// Reads an information header from its 40 on-disk bytes.
BITMAPINFOHEADER readInfoHeader(std::span<const std::uint8_t, kInfoHeaderSize> bytes);
// The 40 on-disk bytes of an information header.
std::array<std::uint8_t, kInfoHeaderSize> writeInfoHeader(const BITMAPINFOHEADER& header);

}  // namespace engine
