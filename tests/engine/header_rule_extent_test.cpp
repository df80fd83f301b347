// The exact extent the header rule gives each kind of header, and the file header's bounds on
// the pixel offset and the file size.
#include <gtest/gtest.h>

#include "tests/support/header_rule_fixture.h"

namespace engine {
namespace {

using testsupport::Bytes;
using testsupport::DibFields;
using testsupport::embedded;
using testsupport::fileAt;
using testsupport::fullPixels;
using testsupport::infoAt;
using testsupport::kAfter;
using testsupport::kBefore;
using testsupport::kEmbedded;
using testsupport::kFileHeaderBytes;
using testsupport::kLinked;
using testsupport::kSrgb;
using testsupport::pixelBytes;
using testsupport::putU32;

// Builds bitmaps from field values, sets them between filler bytes and checks where the header
// rule says each one ends. A table row goes through dibImage or bmpFile, then embedded, and is
// found again by infoAt, which starts at the DIB header, or fileAt, which starts at the 14-byte
// file header before it. Both runs a row through the two of them, FileOnly through fileAt alone.
// The later tests change single fields of a good file to find the limits at which fileAt turns it
// down.
enum class Methods { Both, FileOnly };

// One bitmap and the numbers expected for it. Offsets count from the DIB header for both methods;
// the test adds the 14 bytes of the file header where fileAt needs them. extent is pixelOffset +
// pixelBytes, plus the profile where one follows the pixels: 124 + 48 + 100 = 272.
struct ExtentCase {
    const char* what;
    DibFields fields;
    // Everything that follows the colour table, so in the rows with a profile after the pixels it
    // includes the profile's bytes as well.
    Bytes pixels;
    std::int64_t extent;  // from the DIB header's start
    std::int64_t pixelOffset;
    std::int64_t pixelBytes;
    Methods methods = Methods::Both;
};

TEST(HeaderRule, ExtentOfEachKindOfHeader) {
    // Two rows of 4: a run of 4, end of line, another run of 4, end of bitmap. The 8 bytes agree
    // with the row's image size.
    const Bytes rle8{4, 1, 0, 0, 4, 2, 0, 1};
    // RLE4, 3 x 2: a run of 3, end of line, an absolute run of 3 (2 bytes), end of bitmap.
    const Bytes rle4{3, 0x11, 0, 0, 0, 3, 0x12, 0x30, 0, 1};
    // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15, stored as 16, so 3 rows are 48 and
    // the extent is 40 + 48 = 88. A colour table adds 4 bytes a colour, 256 of them when clrUsed
    // is 0 at 8 bits: 40 + 1024 = 1064. Core headers use 3 bytes a colour: 12 + 768 = 780. Masks
    // add 12 or 16 bytes only after a 40-byte header; the longer headers already contain them, so
    // the 52-byte header's pixels start at 52.
    const ExtentCase cases[] = {
        {"24-bit 5 x 3, image size 0: rows padded to 16", {}, pixelBytes(48), 88, 40, 48},
        {"24-bit 5 x 3, image size 48", {.sizeImage = 48}, pixelBytes(48), 88, 40, 48},
        {"24-bit 5 x 3 counting 2 padding bytes", {.sizeImage = 50}, pixelBytes(50), 90, 40, 50},
        {"24-bit 5 x 3 top-down", {.height = -3}, pixelBytes(48), 88, 40, 48},
        {"8-bit 4 x 2, full colour table",
         {.width = 4, .height = 2, .bitCount = 8},
         pixelBytes(8),
         1072,
         1064,
         8},
        {"4-bit 3 x 2, 3 colours",
         {.width = 3, .height = 2, .bitCount = 4, .clrUsed = 3},
         pixelBytes(8),
         60,
         52,
         8},
        {"1-bit 9 x 1", {.width = 9, .height = 1, .bitCount = 1}, pixelBytes(4), 52, 48, 4},
        {"16-bit 3 x 2 with 3 masks after the header",
         {.width = 3, .height = 2, .bitCount = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x1F, 0}},
         pixelBytes(16),
         68,
         52,
         16},
        {"32-bit 2 x 2 with 4 masks after the header",
         {.width = 2,
          .height = 2,
          .bitCount = 32,
          .compression = 6,
          .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
         pixelBytes(16),
         72,
         56,
         16},
        {"16-bit 3 x 2, 52-byte header",
         {.size = 52,
          .width = 3,
          .height = 2,
          .bitCount = 16,
          .compression = 3,
          .masks = {0x7C00, 0x03E0, 0x1F, 0}},
         pixelBytes(16),
         68,
         52,
         16},
        {"32-bit 2 x 2, 56-byte header",
         {.size = 56,
          .width = 2,
          .height = 2,
          .bitCount = 32,
          .compression = 3,
          .masks = {0xFF0000, 0xFF00, 0xFF, 0}},
         pixelBytes(16),
         72,
         56,
         16},
        {"24-bit 5 x 3, V4 header", {.size = 108}, pixelBytes(48), 156, 108, 48},
        {"32-bit 2 x 2, V5 header with masks",
         {.size = 124,
          .width = 2,
          .height = 2,
          .bitCount = 32,
          .compression = 3,
          .masks = {0xFF0000, 0xFF00, 0xFF, 0}},
         pixelBytes(16),
         140,
         124,
         16},
        {"24-bit 5 x 3, V5 header, embedded profile after the pixels",
         {.size = 124, .colourSpace = kEmbedded, .profileData = 172, .profileSize = 100},
         pixelBytes(148),
         272,
         124,
         48},
        {"24-bit 5 x 3, V5 header, linked profile name after the pixels",
         {.size = 124, .colourSpace = kLinked, .profileData = 172, .profileSize = 20},
         pixelBytes(68),
         192,
         124,
         48},
        {"RLE8 4 x 2",
         {.width = 4, .height = 2, .bitCount = 8, .compression = 1, .sizeImage = 8},
         rle8,
         1072,
         1064,
         8},
        {"RLE4 3 x 2",
         {.width = 3, .height = 2, .bitCount = 4, .compression = 2, .sizeImage = 10},
         rle4,
         114,
         104,
         10},
        {"8-bit 5 x 3 core header, 3-byte colours",
         {.size = 12, .bitCount = 8},
         pixelBytes(24),
         804,
         780,
         24,
         Methods::FileOnly},
        {"24-bit 5 x 3 core header", {.size = 12}, pixelBytes(48), 60, 12, 48, Methods::FileOnly},
        {"24-bit 5 x 3 OS/2 2.x header", {.size = 64}, pixelBytes(48), 112, 64, 48, Methods::FileOnly},
    };
    for (const auto& c : cases) {
        // Rows with a 12-byte core header or the 64-byte OS/2 header skip this part, as they are
        // expected of fileAt only.
        if (c.methods == Methods::Both) {
            const auto found =
                infoAt(embedded(kBefore, testsupport::dibImage(c.fields, c.pixels), kAfter), kBefore);
            ASSERT_TRUE(found) << c.what;
            EXPECT_EQ(found->kind, ImageKind::Bitmap) << c.what;
            EXPECT_EQ(found->extent, c.extent) << c.what;
            EXPECT_EQ(found->pixelOffset, c.pixelOffset) << c.what;
            EXPECT_EQ(found->pixelBytes, c.pixelBytes) << c.what;
            // The image size as stored, not as worked out: the first row reports 0 here although
            // its pixels take 48 bytes.
            EXPECT_EQ(found->sizeField, c.fields.sizeImage) << c.what;
            EXPECT_EQ(found->andMaskBytes, 0) << c.what;
        }
        const auto file =
            fileAt(embedded(kBefore, testsupport::bmpFile(c.fields, c.pixels), kAfter), kBefore);
        ASSERT_TRUE(file) << c.what;
        EXPECT_EQ(file->kind, ImageKind::File) << c.what;
        EXPECT_EQ(file->extent, kFileHeaderBytes + c.extent) << c.what;
        // For a file the same member holds the file header's size field instead, 14 + 88 = 102 for
        // the first row.
        EXPECT_EQ(file->sizeField, kFileHeaderBytes + c.extent) << c.what;
        EXPECT_EQ(file->pixelOffset, c.pixelOffset) << c.what;
        EXPECT_EQ(file->pixelBytes, c.pixelBytes) << c.what;
        EXPECT_EQ(file->headerSize, static_cast<std::int32_t>(c.fields.size)) << c.what;
        EXPECT_EQ(file->width, c.fields.width) << c.what;
        EXPECT_EQ(file->storedHeight, c.fields.height) << c.what;
        EXPECT_EQ(file->bitCount, static_cast<std::int16_t>(c.fields.bitCount)) << c.what;
        EXPECT_EQ(file->compression, static_cast<std::int32_t>(c.fields.compression)) << c.what;
    }
}

// Values to write over bfSize and bfOffBits, and the outcome. Unlike in ExtentCase, the extent
// here includes the 14 bytes of the file header.
struct FileFieldCase {
    const char* what;
    std::uint32_t bfSize;
    std::uint32_t bfOffBits;
    std::optional<std::int64_t> extent;  // nullopt: rejected
};

TEST(FileHeaderRule, PixelOffsetAndFileSizeBounds) {
    // A 5 x 3 24-bit file: header and table end at 54, pixels 48 bytes, so 102 bytes in all;
    // 2000 bytes of filler follow it.
    const DibFields fields{};
    const Bytes file = testsupport::bmpFile(fields, fullPixels(fields));
    // Pixels may start from 54, where the header ends, up to 1024 bytes later, at 1078. The file
    // size may pass the pixels' end by at most 16 bytes, or be 0, and then the pixels' end counts:
    // 60 + 48 = 108. The offset 2^32 - 1 guards the arithmetic, since adding 48 in 32 bits would
    // wrap round to 47.
    const FileFieldCase cases[] = {
        {"as written", 102, 54, 102},
        {"pixels inside the header", 101, 53, std::nullopt},
        {"pixels 1024 bytes past the table", 1126, 1078, 1126},
        {"pixels 1025 bytes past the table", 1127, 1079, std::nullopt},
        {"file size one short of the pixels' end", 101, 54, std::nullopt},
        {"file size 16 past the pixels' end", 118, 54, 118},
        {"file size 17 past the pixels' end", 119, 54, std::nullopt},
        {"file size 0: the pixels' end", 0, 54, 102},
        {"file size 0, pixels at 60", 0, 60, 108},
        {"pixel offset 2^32 - 1", 0, 0xFFFFFFFF, std::nullopt},
        {"file size 2^32 - 1", 0xFFFFFFFF, 54, std::nullopt},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case. With 2000 bytes behind the 102 of the file, even pixels
        // ending at 1127 lie inside the source, so that case is turned down for its offset and not
        // for missing bytes.
        Bytes source = embedded(kBefore, file, 2000);
        // bfSize lies at byte 2 of the file header and bfOffBits at byte 10, both little-endian.
        putU32(source, kBefore + 2, c.bfSize);
        putU32(source, kBefore + 10, c.bfOffBits);
        const auto found = fileAt(source, kBefore);
        ASSERT_EQ(found.has_value(), c.extent.has_value()) << c.what;
        if (!found) continue;
        EXPECT_EQ(found->extent, *c.extent) << c.what;
        EXPECT_EQ(found->sizeField, c.bfSize) << c.what;
        // bfOffBits counts from the file header and pixelOffset from the DIB header: 54 becomes
        // 40.
        EXPECT_EQ(found->pixelOffset, c.bfOffBits - kFileHeaderBytes) << c.what;
    }
}

// Each case changes one byte of a file that is otherwise accepted, so the rejection can only come
// from that byte.
TEST(FileHeaderRule, SignatureAndHeaderSize) {
    const DibFields fields{};
    const Bytes file = testsupport::bmpFile(fields, fullPixels(fields));
    struct {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    } const cases[] = {
        {"'BN' for 'BM'", 1, 'N'},
        {"'bM' for 'BM'", 0, 'b'},
        {"header size 41", 14, 41},
        {"header size 0", 14, 0},
        {"header size 64 on a 40-byte layout", 14, 64},
    };
    for (const auto& c : cases) {
        Bytes source = embedded(kBefore, file, kAfter);
        // Byte 14 is the low byte of the DIB header's size, whose other three bytes are 0 for a
        // size of 40, so the value becomes the whole size. 64 is a known size, but such a header
        // would reach 14 + 64 = 78 while the pixels still start at 54.
        source[kBefore + c.at] = c.value;
        EXPECT_FALSE(fileAt(source, kBefore)) << c.what;
    }
}

TEST(FileHeaderRule, ProfileBetweenHeaderAndPixels) {
    // A V5 header, a 2000-byte profile at 124, then the 5 x 3 24-bit pixels at 14 + 2124.
    const auto fileWith = [](std::uint32_t space, std::uint32_t offBits) {
        // The profile's position and size are filled in whatever the colour space is, so the calls
        // below can differ in that field alone.
        const DibFields fields{.size = 124, .colourSpace = space, .profileData = 124, .profileSize = 2000};
        Bytes file = samples::fileHeaderBytes(14 + 124 + 2000 + 48, static_cast<std::int32_t>(offBits));
        samples::append(file, testsupport::dibHeader(fields));
        samples::append(file, pixelBytes(2000 + 48));
        return embedded(kBefore, file, kAfter);
    };
    // The pixels start 2000 bytes after the header, more than the 1024 allowed for a plain gap;
    // the embedded profile, which fills that space exactly, is what makes the offset acceptable.
    const auto found = fileAt(fileWith(kEmbedded, 14 + 2124), kBefore);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->extent, 14 + 124 + 2000 + 48);
    EXPECT_EQ(found->pixelOffset, 2124);
    // Pixels one byte past the profile, or so far off with no profile: rejected.
    EXPECT_FALSE(fileAt(fileWith(kEmbedded, 14 + 2125), kBefore));
    // The same bytes marked as sRGB: the profile fields no longer account for the gap, and 2000
    // bytes is over the limit.
    EXPECT_FALSE(fileAt(fileWith(kSrgb, 14 + 2124), kBefore));
}

}  // namespace
}  // namespace engine
