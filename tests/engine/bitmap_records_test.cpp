// The header records move exactly their on-disk bytes, little-endian, with signed fields.
#include "engine/bitmap_records.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Decodes hand-written header bytes into a record and encodes the record again, so that reading
// and writing are held to one layout. In the first test the bytes 0x36 0x04 0 0 become 0x0436 =
// 1078, and 0xFE 0xFF becomes -2.
TEST(BitmapRecords, FileHeaderReadsFieldsLittleEndianAndWritesTheSameBytes) {
    const std::array<std::uint8_t, kFileHeaderSize> bytes{'B',  'M',  0x36, 0x04, 0x00, 0x00, 0xFE,
                                                          0xFF, 0x01, 0x00, 0x76, 0x00, 0x00, 0x80};
    const BITMAPFILEHEADER h = readFileHeader(bytes);
    EXPECT_EQ(h.bfType[0], 'B');
    EXPECT_EQ(h.bfType[1], 'M');
    EXPECT_EQ(h.bfSize, 1078);
    EXPECT_EQ(h.bfReserved1, -2);
    EXPECT_EQ(h.bfReserved2, 1);
    EXPECT_EQ(h.bfOffBits, static_cast<std::int32_t>(0x80000076u));  // negative as a signed field
    EXPECT_EQ(writeFileHeader(h), bytes);
}

TEST(BitmapRecords, InfoHeaderRoundTripsEveryField) {
    std::array<std::uint8_t, kInfoHeaderSize> bytes{};
    // Each byte holds 0xA0 plus its offset, so a field taken from the wrong place gets a wrong
    // value: biPlanes, at offset 12, must be 0xADAC.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    const BITMAPINFOHEADER h = readInfoHeader(bytes);
    EXPECT_EQ(h.biSize, static_cast<std::int32_t>(0xA3A2A1A0u));
    EXPECT_EQ(h.biPlanes, static_cast<std::int16_t>(0xADACu));
    EXPECT_EQ(h.biBitCount, static_cast<std::int16_t>(0xAFAEu));
    EXPECT_EQ(h.biClrImportant, static_cast<std::int32_t>(0xC7C6C5C4u));
    EXPECT_EQ(writeInfoHeader(h), bytes);
}

}  // namespace
}  // namespace engine
