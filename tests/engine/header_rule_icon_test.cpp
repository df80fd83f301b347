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

// A row gives the header fields and how much data follows the colour table; the expected split
// into colour part and mask comes after. Rejected rows leave that split at 0, since the loop goes
// on before reading it.
struct IconCase {
    const char* what;
    DibFields fields;
    // Counted in stored bytes, so it may disagree with the header's image size; several rows
    // depend on that difference.
    std::int64_t bytesAfterTable;   // what the source holds after the colour table: it ends there
    std::optional<ImageKind> kind;  // nullopt: rejected
    std::int64_t pixelBytes = 0;
    std::int64_t andMaskBytes = 0;
};

// Half the height is colour: 4-bit 16 x 32 needs 16 * 8 = 128 bytes plus a mask of 16 * 4 = 64, so
// 192 pass and 191 do not. With image size 0, a height of twice the width means an icon even when
// more bytes follow. For 16 x 24 the data decides: 192 bytes hold 24 full rows, a bitmap, while
// 144 hold just 12 colour rows and their mask. A header of 108 bytes or a negative height rules
// the icon out.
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
    // At 1 bit, colour and mask rows are equally long, so the image size cannot settle the kind:
    // 32 x 64 gives 256 either way and is an icon by its square half, while 32 x 62 gives 248
    // either way and is a bitmap. The mask may be absent at 32 bits but not at 24, where 768 bytes
    // of colour alone are rejected.
    for (const auto& c : cases) {
        const Bytes image = testsupport::dibImage(c.fields, pixelBytes(c.bytesAfterTable));
        // Nothing is appended and no holder is passed, so the source's end is the one outside hint
        // about the image's size.
        const auto found = infoAt(embedded(kBefore, image, 0), kBefore);
        ASSERT_EQ(found.has_value(), c.kind.has_value()) << c.what;
        if (!found) continue;
        EXPECT_EQ(found->kind, *c.kind) << c.what;
        EXPECT_EQ(found->pixelBytes, c.pixelBytes) << c.what;
        EXPECT_EQ(found->andMaskBytes, c.andMaskBytes) << c.what;
        // For the 4-bit 16 x 32 icon this is 104 + 128 + 64 = 296, where 104 is the header of 40
        // and a table of 16 entries of 4 bytes.
        EXPECT_EQ(found->extent, found->pixelOffset + c.pixelBytes + c.andMaskBytes) << c.what;
        // The height is reported as stored, still doubled for icons; callers that want the visible
        // rows of an icon have to halve it.
        EXPECT_EQ(found->storedHeight, c.fields.height) << c.what;
    }
}

// Here data follows the image in most rows, so the source's end no longer tells where the image
// stops. Rows come in pairs with the same fields, with and without a holder, to show what the
// holder changes: 4-bit 16 x 24 is an icon in an icon's holder and a bitmap without one, and 16 x
// 32 turns from icon to bitmap in a bitmap's holder.
TEST(InfoHeaderRule, IconEdgeCasesAndWhatAHolderSettles) {
    // 24-bit 7 x 14: colour rows of 24 bytes (21 unpadded), mask rows of 4 (1 unpadded).
    // 32-bit 16 x 32: colour part 1024 bytes, mask 64. 4-bit 16 x 24 and 16 x 32: colour rows of
    // 8 bytes, mask rows of 4. Each source holds the image's bytes, then `trailing` more.
    struct {
        const char* what;
        DibFields fields;
        // Includes any padding that belongs to the holder, such as the 8 bytes after a colour part
        // of 1024.
        std::int64_t bytesAfterTable;
        std::int64_t trailing;
        // For the 4-bit 16 x 24 icon this is 40 + 64 + 144 = 248: header, colour table, then 96
        // bytes of colour and 48 of mask.
        std::optional<Holder> holder;  // its size counted from the header
        ImageKind kind;
        // Padded sizes, even where the header counts unpadded rows: 24-bit 7 x 14 may state 21 * 7
        // = 147 or 22 * 7 = 154, yet 24 * 7 = 168 is reported, with a mask of 28.
        std::int64_t pixelBytes;
        std::int64_t andMaskBytes;
    } const cases[] = {
        {"image size of unpadded colour rows",
         {.width = 7, .height = 14, .bitCount = 24, .sizeImage = 21 * 7},
         (24 + 4) * 7,
         kAfter,
         std::nullopt,
         ImageKind::Icon,
         24 * 7,
         4 * 7},
        {"image size of unpadded colour and mask rows",
         {.width = 7, .height = 14, .bitCount = 24, .sizeImage = (21 + 1) * 7},
         (24 + 4) * 7,
         kAfter,
         std::nullopt,
         ImageKind::Icon,
         24 * 7,
         4 * 7},
        {"non-square, image size 0, in an icon's holder",
         {.width = 16, .height = 24, .bitCount = 4},
         192,
         kAfter,
         Holder{HolderKind::Icon, 40 + 64 + 144},
         ImageKind::Icon,
         96,
         48},
        {"non-square, image size 0, no holder: 24 full rows",
         {.width = 16, .height = 24, .bitCount = 4},
         192,
         kAfter,
         std::nullopt,
         ImageKind::Bitmap,
         192,
         0},
        {"32-bit, zero padding after the colour part that its holder ends before",
         {.width = 16, .height = 32, .bitCount = 32},
         1024 + 8,
         kAfter,
         Holder{HolderKind::Icon, 40 + 1024},
         ImageKind::Icon,
         1024,
         0},
        {"32-bit, zero padding after the colour part, no holder: taken as the mask",
         {.width = 16, .height = 32, .bitCount = 32},
         1024 + 8,
         kAfter,
         std::nullopt,
         ImageKind::Icon,
         1024,
         64},
        {"32-bit, image size 0, no mask, at the source's end",
         {.width = 16, .height = 32, .bitCount = 32},
         1024,
         0,
         std::nullopt,
         ImageKind::Icon,
         1024,
         0},
        {"32-bit, image size 0, no mask, its holder's size in mid-file",
         {.width = 16, .height = 32, .bitCount = 32},
         1024,
         kAfter,
         Holder{HolderKind::Icon, 40 + 1024},
         ImageKind::Icon,
         1024,
         0},
        {"double height, image size 0, a bitmap's holder with 2 pad bytes",
         {.width = 16, .height = 32, .bitCount = 4},
         256 + 2,
         kAfter,
         Holder{HolderKind::Bitmap, 40 + 64 + 256 + 2},
         ImageKind::Bitmap,
         256,
         0},
        {"double height, image size 0, no holder: an icon",
         {.width = 16, .height = 32, .bitCount = 4},
         256 + 2,
         kAfter,
         std::nullopt,
         ImageKind::Icon,
         128,
         64},
    };
    for (const auto& c : cases) {
        Bytes image = testsupport::dibImage(c.fields, pixelBytes(c.bytesAfterTable));
        // Padding is zeros: what follows a colour part there is no mask.
        const auto colourEnd = 40 + testsupport::colourTableBytes(c.fields) +
                               testsupport::stride(c.fields.width, c.fields.bitCount) * (c.fields.height / 2);
        // At 32 bits there is no colour table, so the zeros begin at 40 + 1024 = 1064. Where the
        // image ends right there, the range is empty and nothing changes.
        if (c.fields.bitCount == 32) std::fill(image.begin() + colourEnd, image.end(), 0);
        // Without a holder the 64 mask bytes claimed at 32 bits run over the 8 zeros and 56 bytes
        // of what follows. A holder of 40 + 1024 ends before them, so no mask is reported.
        const auto found =
            infoAt(embedded(kBefore, image, static_cast<std::size_t>(c.trailing)), kBefore, c.holder);
        // All rows describe acceptable images; they differ in kind and in where the parts end. The
        // ASSERT also guards the dereferences below.
        ASSERT_TRUE(found) << c.what;
        EXPECT_EQ(found->kind, c.kind) << c.what;
        EXPECT_EQ(found->pixelBytes, c.pixelBytes) << c.what;
        EXPECT_EQ(found->andMaskBytes, c.andMaskBytes) << c.what;
        EXPECT_EQ(found->extent, found->pixelOffset + c.pixelBytes + c.andMaskBytes) << c.what;
    }
}

// An 8-bit icon needs a mask, so the rule counts 64 bytes for it although they belong to the next
// image here. A scan that went on from the full extent would start inside that image and miss it;
// the extent less the mask is the place to go on from.
TEST(InfoHeaderRule, IconEndWithoutMaskIsWhereTheNextImageWouldStart) {
    // An 8-bit 16 x 32 icon giving only its colour part's size, then at once a 5 x 3 bitmap.
    const DibFields icon{.width = 16, .height = 32, .bitCount = 8, .sizeImage = 256};
    const DibFields next{};
    Bytes source = testsupport::dibImage(icon, pixelBytes(256));
    const auto nextAt = static_cast<std::int64_t>(source.size());
    // The next image has 88 bytes, enough to cover the 64 claimed as mask. With fewer, the icon
    // would be cut by the source's end and rejected.
    samples::append(source, testsupport::dibImage(next, fullPixels(next)));
    const auto found = infoAt(source, 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->kind, ImageKind::Icon);
    // Both sides are 40 + 1024 + 256 = 1320, while the extent itself reaches 1384.
    EXPECT_EQ(found->extent - found->andMaskBytes, nextAt);
    const auto following = infoAt(source, found->extent - found->andMaskBytes);
    ASSERT_TRUE(following);
    // A header of 40 bytes and three rows of 16: the following image is found whole.
    EXPECT_EQ(following->extent, 88);
}

// The data is the full 256 bytes of colour and 64 of mask that pass as an icon without a file
// header. Read as a bitmap, 32 rows of 16 bytes need 512, so an image size of 256 is too small.
TEST(InfoHeaderRule, FileMethodHasNoIconCases) {
    // The 8-bit icon above, behind a file header: its image size fits no bitmap.
    const DibFields icon{.width = 16, .height = 32, .bitCount = 8, .sizeImage = 256};
    EXPECT_FALSE(fileAt(embedded(kBefore, testsupport::bmpFile(icon, pixelBytes(320)), kAfter), kBefore));
}

}  // namespace
}  // namespace engine
