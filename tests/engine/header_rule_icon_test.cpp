// Headerless icons: a 40-byte header of double height whose colour rows are followed by an AND
// mask, told from bitmaps by the image size and by what the source holds.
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
using testsupport::pixelBytes;

// Checks how infoAt tells an icon without a file header from an ordinary bitmap. An icon's stored
// height counts its colour rows and its mask rows together, so the same header can mean either;
// the image size and the number of bytes left in the source settle it. Each row of the table gives
// a header and the bytes after its colour table, and the test builds that image, ends the source
// right there and compares the parts found. The last two tests cover an icon followed at once by
// another image, and fileAt, which knows no icons.
struct IconCase {
    const char* what;
    DibFields fields;
    std::int64_t bytesAfterTable;   // what the source holds after the colour table: it ends there
    std::optional<ImageKind> kind;  // nullopt: rejected
    std::int64_t pixelBytes = 0;
    std::int64_t andMaskBytes = 0;
};

// A 4-bit 16 x 32 icon has 16 colour rows of 8 bytes and 16 mask rows of 4: 128 + 64 = 192. It
// stays an icon with 392 bytes at hand, though 32 full rows would need only 256, while 16 x 24
// becomes a bitmap once the 192 bytes of its 24 full rows are there. At 1 bit and 32 wide both
// readings take the same space, 256 bytes for 32 x 64 and 248 for 32 x 62; the first is an icon,
// the second a bitmap.
TEST(InfoHeaderRule, IconsOfDoubleHeightWithAndMask) {
    // 4-bit 16 wide: colour rows of 8 bytes, mask rows of 4; 8-bit 16 wide: 16 and 4; 32-bit: 64 and 4.
    const IconCase cases[] = {
        {"4-bit 16 x 32, image size 0, colour and mask",
         {.width = 16, .height = 32, .bitCount = 4},
         192,
         ImageKind::Icon,
         128,
         64},
        {"4-bit 16 x 32, image size 0, more bytes after the mask",
         {.width = 16, .height = 32, .bitCount = 4},
         192 + 200,
         ImageKind::Icon,
         128,
         64},
        {"4-bit 16 x 32, image size 0, mask cut by the end",
         {.width = 16, .height = 32, .bitCount = 4},
         191,
         std::nullopt},
        {"4-bit 16 x 24, image size 0, too short for 24 full rows",
         {.width = 16, .height = 24, .bitCount = 4},
         144,
         ImageKind::Icon,
         96,
         48},
        {"4-bit 16 x 24, image size 0, 24 full rows",
         {.width = 16, .height = 24, .bitCount = 4},
         192,
         ImageKind::Bitmap,
         192,
         0},
        {"1-bit 32 x 64, image size counting colour and mask",
         {.width = 32, .height = 64, .bitCount = 1, .sizeImage = 256},
         256,
         ImageKind::Icon,
         128,
         128},
        {"1-bit 32 x 62, image size of all rows",
         {.width = 32, .height = 62, .bitCount = 1, .sizeImage = 248},
         248,
         ImageKind::Bitmap,
         248,
         0},
        {"8-bit 16 x 32, image size of the colour part",
         {.width = 16, .height = 32, .bitCount = 8, .sizeImage = 256},
         320,
         ImageKind::Icon,
         256,
         64},
        {"8-bit 16 x 32, image size of colour and mask",
         {.width = 16, .height = 32, .bitCount = 8, .sizeImage = 320},
         320,
         ImageKind::Icon,
         256,
         64},
        {"8-bit 16 x 20, image size of the colour part",
         {.width = 16, .height = 20, .bitCount = 8, .sizeImage = 160},
         200,
         ImageKind::Icon,
         160,
         40},
        {"8-bit 16 x 32, image size of the colour part, mask cut",
         {.width = 16, .height = 32, .bitCount = 8, .sizeImage = 256},
         319,
         std::nullopt},
        {"32-bit 16 x 32 with its mask",
         {.width = 16, .height = 32, .bitCount = 32, .sizeImage = 1024},
         1024 + 64,
         ImageKind::Icon,
         1024,
         64},
        {"32-bit 16 x 32 ending after its colour part",
         {.width = 16, .height = 32, .bitCount = 32, .sizeImage = 1024},
         1024,
         ImageKind::Icon,
         1024,
         0},
        {"24-bit 16 x 32 ending after its colour part",
         {.width = 16, .height = 32, .bitCount = 24, .sizeImage = 768},
         768,
         std::nullopt},
        {"V4 header of double height is a bitmap",
         {.size = 108, .width = 16, .height = 32, .bitCount = 4},
         256,
         ImageKind::Bitmap,
         256,
         0},
        {"top-down double height is a bitmap",
         {.width = 16, .height = -32, .bitCount = 4, .sizeImage = 128},
         128,
         std::nullopt},
    };
    for (const auto& c : cases) {
        const Bytes image = testsupport::dibImage(c.fields, pixelBytes(c.bytesAfterTable));
        // Nothing is put after the image, because where the source ends is part of the case: one
        // byte fewer, 191 or 319, cuts the mask and the icon is rejected.
        const auto found = infoAt(embedded(kBefore, image, 0), kBefore);
        // The top-down row has no kind in spite of its label: read as a bitmap its 32 rows need
        // 256 bytes, but its image size says 128.
        ASSERT_EQ(found.has_value(), c.kind.has_value()) << c.what;
        if (!found) continue;
        EXPECT_EQ(found->kind, *c.kind) << c.what;
        EXPECT_EQ(found->pixelBytes, c.pixelBytes) << c.what;
        // 0 for bitmaps, and also for the 32-bit icon whose source ends after the colour part. The
        // 24-bit icon in the same position is rejected.
        EXPECT_EQ(found->andMaskBytes, c.andMaskBytes) << c.what;
        EXPECT_EQ(found->extent, found->pixelOffset + c.pixelBytes + c.andMaskBytes) << c.what;
        // The height is reported as stored, still doubled, so a user of an icon must halve it.
        EXPECT_EQ(found->storedHeight, c.fields.height) << c.what;
    }
}

TEST(InfoHeaderRule, IconEndWithoutMaskIsWhereTheNextImageWouldStart) {
    // An 8-bit 16 x 32 icon giving only its colour part's size, then at once a 5 x 3 bitmap.
    const DibFields icon{.width = 16, .height = 32, .bitCount = 8, .sizeImage = 256};
    const DibFields next{};
    Bytes source = testsupport::dibImage(icon, pixelBytes(256));
    const auto nextAt = static_cast<std::int64_t>(source.size());
    // The bitmap's 88 bytes also give the icon the 64 bytes that its mask would need.
    samples::append(source, testsupport::dibImage(next, fullPixels(next)));
    const auto found = infoAt(source, 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->kind, ImageKind::Icon);
    // The icon's colour part ends at 40 + 1024 + 256 = 1320, where the bitmap starts. The extent
    // also takes in the 64 mask bytes, which here belong to the bitmap.
    EXPECT_EQ(found->extent - found->andMaskBytes, nextAt);
    // Going on from the full extent would start inside the bitmap and miss it, so the search has
    // to resume before the mask.
    const auto following = infoAt(source, found->extent - found->andMaskBytes);
    ASSERT_TRUE(following);
    EXPECT_EQ(following->extent, 88);
}

TEST(InfoHeaderRule, FileMethodHasNoIconCases) {
    // The 8-bit icon above, behind a file header: its image size fits no bitmap.
    const DibFields icon{.width = 16, .height = 32, .bitCount = 8, .sizeImage = 256};
    // infoAt accepts these fields with 320 bytes as an icon; as a bitmap, 32 rows of 16 bytes
    // would need 512, not 256.
    EXPECT_FALSE(fileAt(embedded(kBefore, testsupport::bmpFile(icon, pixelBytes(320)), kAfter), kBefore));
}

}  // namespace
}  // namespace engine
