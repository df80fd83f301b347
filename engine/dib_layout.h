// The DIB format's facts the header rule works with: header sizes, compression kinds, colour
// spaces and intents, and the offsets of the header fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/bitmap_records.h"

namespace engine::dib {

// DIB header sizes (biSize).
inline constexpr std::int64_t kCoreHeader = 12;  // OS/2 1.x: u16 dimensions, 3-byte palette entries
inline constexpr std::int64_t kInfoHeader = static_cast<std::int64_t>(kInfoHeaderSize);
inline constexpr std::int64_t kV2Header = 52;  // adds the RGB masks
inline constexpr std::int64_t kV3Header = 56;  // adds the alpha mask
inline constexpr std::int64_t kOs2Header = 64;
inline constexpr std::int64_t kV4Header = 108;  // adds the colour space
inline constexpr std::int64_t kV5Header = 124;  // adds the intent and the ICC profile

// The file header in front of a BMP file: "BM", bfSize, two reserved u16, bfOffBits.
inline constexpr std::int64_t kFileHeader = static_cast<std::int64_t>(kFileHeaderSize);
// Where the file header's bfOffBits, the pixels' offset from the file's first byte, lies.
inline constexpr std::size_t kOffBitsAt = 10;

// biCompression values; the two bit-field kinds put colour masks between the header and the pixels.
inline constexpr std::uint32_t kCompRgb = 0;
inline constexpr std::uint32_t kCompRle8 = 1;
inline constexpr std::uint32_t kCompRle4 = 2;
inline constexpr std::uint32_t kCompBitfields = 3;
inline constexpr std::uint32_t kCompAlphaBitfields = 6;

// Colour-space types (bV4CSType), the two device spaces of the first V4 writers among them.
inline constexpr std::uint32_t kSpaceCalibrated = 0;
inline constexpr std::uint32_t kSpaceDeviceRgb = 1;
inline constexpr std::uint32_t kSpaceDeviceCmyk = 2;
inline constexpr std::uint32_t kSpaceSrgb = 0x73524742;      // 'sRGB'
inline constexpr std::uint32_t kSpaceWindows = 0x57696E20;   // 'Win '
inline constexpr std::uint32_t kSpaceLinked = 0x4C494E4B;    // 'LINK': profile file name in the image
inline constexpr std::uint32_t kSpaceEmbedded = 0x4D424544;  // 'MBED': profile data in the image

// Rendering intents (bV5Intent); 0 is written by writers that leave the field alone.
inline constexpr std::uint32_t kIntentNone = 0;
inline constexpr std::uint32_t kIntentBusiness = 1;
inline constexpr std::uint32_t kIntentGraphics = 2;
inline constexpr std::uint32_t kIntentImages = 4;
inline constexpr std::uint32_t kIntentAbsolute = 8;

// Field offsets in the core header (u16 fields).
inline constexpr std::size_t kCoreWidthAt = 4;
inline constexpr std::size_t kCoreHeightAt = 6;
inline constexpr std::size_t kCorePlanesAt = 8;
inline constexpr std::size_t kCoreBitCountAt = 10;
// Field offsets in the headers of 40 bytes and more.
inline constexpr std::size_t kWidthAt = 4;
inline constexpr std::size_t kHeightAt = 8;
inline constexpr std::size_t kPlanesAt = 12;
inline constexpr std::size_t kBitCountAt = 14;
inline constexpr std::size_t kCompressionAt = 16;
inline constexpr std::size_t kSizeImageAt = 20;
inline constexpr std::size_t kXPelsAt = 24;
inline constexpr std::size_t kYPelsAt = 28;
inline constexpr std::size_t kClrUsedAt = 32;
inline constexpr std::size_t kClrImportantAt = 36;
inline constexpr std::size_t kMasksAt = 40;
inline constexpr std::size_t kColourSpaceAt = 56;
inline constexpr std::size_t kIntentAt = 108;
inline constexpr std::size_t kProfileDataAt = 112;
inline constexpr std::size_t kProfileSizeAt = 116;
inline constexpr std::size_t kV5ReservedAt = 120;

// The bytes of one stored row of `width` pixels of `bitCount` bits: rows are padded to whole u32s.
// An icon's AND mask is rows of 1-bit pixels.
constexpr std::int64_t rowStride(std::int64_t width, std::int64_t bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

inline constexpr std::int64_t kMaskBytes = 4;
inline constexpr std::int64_t kPaletteEntry = 4;
inline constexpr std::int64_t kCorePaletteEntry = 3;

}  // namespace engine::dib
