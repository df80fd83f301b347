// Writes the DIB header layouts at their field offsets, little-endian byte by byte.
#include "tests/support/dib_builder.h"

namespace testsupport {
namespace {

// Builds images in layers: dibHeader lays out the header, dibImage adds the colour table and
// pixels, bmpFile puts a file header in front, and embedded surrounds an image with filler. The
// header's `size` field decides which layout is written and which later fields appear. Field
// values are stored as given, without checking them against each other or the pixels.
constexpr std::uint32_t kCoreSize = 12;
constexpr std::uint32_t kInfoSize = 40;
constexpr std::uint32_t kV3Size = 56;
constexpr std::uint32_t kV4Size = 108;
constexpr std::uint32_t kV5Size = 124;
constexpr std::size_t kFileHeaderSize = 14;

// Only a 40-byte header has its masks behind it; larger ones hold them inside, at the same offset
// 40.
bool masksAfterHeader(const DibFields& s) {
    return s.size == kInfoSize && (s.compression == 3 || s.compression == 6);
}

}  // namespace

// Rounds the row's bits up to whole 32-bit units: 5 pixels of 24 bits are 120, (120 + 31) / 32 is
// 4, so 16 bytes.
std::int64_t stride(std::int64_t width, std::int64_t bitCount) { return (width * bitCount + 31) / 32 * 4; }

void putU16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void putU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    putU16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
    putU16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

Bytes dibHeader(const DibFields& s) {
    Bytes h(s.size < kInfoSize ? kCoreSize : s.size, 0);
    putU32(h, 0, s.size);
    if (s.size == kCoreSize) {
        putU16(h, 4, static_cast<std::uint16_t>(s.width));
        putU16(h, 6, static_cast<std::uint16_t>(s.height));
        putU16(h, 8, s.planes);
        putU16(h, 10, s.bitCount);
        return h;
    }
    putU32(h, 4, static_cast<std::uint32_t>(s.width));
    // A negative height keeps its two's complement bits: -3 is stored as 0xFFFFFFFD.
    putU32(h, 8, static_cast<std::uint32_t>(s.height));
    putU16(h, 12, s.planes);
    putU16(h, 14, s.bitCount);
    putU32(h, 16, s.compression);
    putU32(h, 20, s.sizeImage);
    putU32(h, 24, static_cast<std::uint32_t>(s.xPelsPerMeter));
    putU32(h, 28, static_cast<std::uint32_t>(s.yPelsPerMeter));
    putU32(h, 32, s.clrUsed);
    putU32(h, 36, s.clrImportant);
    std::size_t masks = 0;
    if (masksAfterHeader(s)) {
        masks = s.compression == 6 ? 4 : 3;
        // The buffer grows to 52 or 56 bytes while the size field written above still says 40.
        h.resize(kInfoSize + 4 * masks, 0);
    } else if (s.size > kInfoSize) {
        // Three masks end at byte 52; the fourth, alpha, needs a header of 56.
        masks = s.size >= kV3Size ? 4 : 3;
    }
    for (std::size_t i = 0; i < masks; ++i) putU32(h, kInfoSize + 4 * i, s.masks[i]);
    // Bytes 60 to 107 are not written and stay zero.
    if (s.size >= kV4Size) putU32(h, 56, s.colourSpace);
    if (s.size >= kV5Size) {
        putU32(h, 108, s.intent);
        putU32(h, 112, s.profileData);
        putU32(h, 116, s.profileSize);
        putU32(h, 120, s.reserved);
    }
    return h;
}

std::int64_t colourTableBytes(const DibFields& s) {
    // A nonzero clrUsed wins at any depth. Otherwise 8 bits give 256 entries, 1024 bytes or 768
    // with a core header, and 24 bits give none. The 64-bit product cannot wrap even for the
    // largest clrUsed.
    const std::int64_t entries = s.clrUsed != 0 ? s.clrUsed : (s.bitCount <= 8 ? 1 << s.bitCount : 0);
    return entries * (s.size == kCoreSize ? 3 : 4);
}

Bytes colourTable(const DibFields& s) {
    Bytes table(static_cast<std::size_t>(colourTableBytes(s)), 0);
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i * 7);
    return table;
}

Bytes dibImage(const DibFields& fields, const Bytes& pixels) {
    Bytes image = dibHeader(fields);
    samples::append(image, colourTable(fields));
    samples::append(image, pixels);
    return image;
}

Bytes bmpFile(const DibFields& fields, const Bytes& pixels) {
    const Bytes image = dibImage(fields, pixels);
    // Everything ahead of the pixels: with a plain 40-byte header and no table, 14 + 40 = 54.
    const auto offBits = kFileHeaderSize + image.size() - pixels.size();
    Bytes file = samples::fileHeaderBytes(static_cast<std::int32_t>(kFileHeaderSize + image.size()),
                                          static_cast<std::int32_t>(offBits));
    samples::append(file, image);
    return file;
}

Bytes pixelBytes(std::int64_t count) {
    Bytes pixels(static_cast<std::size_t>(count));
    // Values run from 0x80 to 0xBF and repeat every 64 bytes, so no pixel byte can be the 'B' of a
    // file header.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(0x80 | (i & 0x3F));
    return pixels;
}

Bytes embedded(std::size_t before, const Bytes& image, std::size_t after) {
    Bytes source = samples::filler(before, 3);
    samples::append(source, image);
    samples::append(source, samples::filler(after, 5));
    return source;
}

}  // namespace testsupport
