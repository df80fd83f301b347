// Builds DIB headers of every size the rule knows (core 12 to V5 124), with colour masks,
// colour spaces and profiles, and the images and files around them, field by field.
#pragma once

#include <array>
#include <cstdint>

#include "samples/bmp_maker.h"

namespace testsupport {

using samples::Bytes;

inline constexpr std::uint32_t kSrgb = 0x73524742;      // 'sRGB'
inline constexpr std::uint32_t kLinked = 0x4C494E4B;    // 'LINK'
inline constexpr std::uint32_t kEmbedded = 0x4D424544;  // 'MBED'

// Every field a DIB header of `size` bytes can hold; those past `size` are not written.
struct DibFields {
    std::uint32_t size = 40;
    std::int32_t width = 5;
    std::int32_t height = 3;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 2835;
    std::int32_t yPelsPerMeter = 2835;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
    // Red, green, blue, alpha: inside a header of 52 bytes and more, after a 40-byte one.
    std::array<std::uint32_t, 4> masks{};
    std::uint32_t colourSpace = kSrgb;
    std::uint32_t intent = 4;
    std::uint32_t profileData = 0;
    std::uint32_t profileSize = 0;
    std::uint32_t reserved = 0;
};

// ((width * bitCount + 31) div 32) * 4: the bytes of one padded row.
std::int64_t stride(std::int64_t width, std::int64_t bitCount);

// The header's bytes (u16 fields for the 12-byte core header), then for a 40-byte header with
// compression 3 or 6 its 3 or 4 masks.
Bytes dibHeader(const DibFields& fields);

// The colour table the header implies: clrUsed entries, or 2^bitCount up to 8 bits; entries
// of 3 bytes for the core header.
Bytes colourTable(const DibFields& fields);
// The length of that colour table, also where making it would not fit in memory.
std::int64_t colourTableBytes(const DibFields& fields);

// A headerless image: header, masks, colour table, then `pixels`.
Bytes dibImage(const DibFields& fields, const Bytes& pixels);

// A BMP file: a file header with bfSize its length and bfOffBits at the pixels, then dibImage.
Bytes bmpFile(const DibFields& fields, const Bytes& pixels);

// `count` bytes of pixel data.
Bytes pixelBytes(std::int64_t count);

// Writes `value` little-endian at `at`.
void putU16(Bytes& bytes, std::size_t at, std::uint16_t value);
void putU32(Bytes& bytes, std::size_t at, std::uint32_t value);

// `before` bytes of filler, then `image`, then `after` bytes of filler.
Bytes embedded(std::size_t before, const Bytes& image, std::size_t after);

}  // namespace testsupport
