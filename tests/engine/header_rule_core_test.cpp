// Headerless 12-byte core headers: taken only where a bitmap's holder confirms the extent,
// and then held to the same conditions as in a BMP file.
#include <gtest/gtest.h>

#include "tests/support/header_rule_fixture.h"

namespace engine {
namespace {

using testsupport::Bytes;
using testsupport::DibFields;
using testsupport::embedded;
using testsupport::fullPixels;
using testsupport::infoAt;
using testsupport::kAfter;
using testsupport::kBefore;

// Serves both as the header's length in bytes and as the value of its size field, which is what
// marks a core header.
constexpr std::uint32_t kCore = 12;

// A row that gives just the first three members describes an uncut image in a bitmap's holder of
// exactly its size. The later members move one condition away from that.
struct CoreCase {
    const char* what;
    DibFields fields;
    bool accepted;
    std::optional<HolderKind> holderKind = HolderKind::Bitmap;  // nullopt: no holder
    std::int64_t holderPast = 0;                                // the holder's size beyond the image's
    std::int64_t cut = 0;  // the source ends this many bytes before the image would
};

// The holder may exceed the image by up to 7 bytes. A 24-bit 5 x 3 image has rows of 15 bytes
// padded to 16, so it takes 12 + 48 = 60 bytes: holders of 60 and 67 are accepted, 59 and 68 are
// not.
TEST(CoreHeaderRule, HeaderlessCoreHeadersNeedAHolderOfTheirExtent) {
    const CoreCase cases[] = {
        {"1-bit 5 x 3", {.size = kCore, .bitCount = 1}, true},
        {"4-bit 7 x 3", {.size = kCore, .width = 7, .bitCount = 4}, true},
        {"8-bit 3 x 2", {.size = kCore, .width = 3, .height = 2, .bitCount = 8}, true},
        {"24-bit 5 x 3", {.size = kCore}, true},
        {"24-bit 1 x 1", {.size = kCore, .width = 1, .height = 1}, true},
        {"1-bit 1 x 1", {.size = kCore, .width = 1, .height = 1, .bitCount = 1}, true},
        {"1-bit 33 x 2, two stride words", {.size = kCore, .width = 33, .height = 2, .bitCount = 1}, true},
        {"width 32768", {.size = kCore, .width = 32768, .height = 1, .bitCount = 1}, true},
        {"holder 7 bytes of padding longer", {.size = kCore}, true, HolderKind::Bitmap, 7},
        {"no holder", {.size = kCore}, false, std::nullopt},
        {"an icon's holder", {.size = kCore}, false, HolderKind::Icon},
        {"holder one byte short", {.size = kCore}, false, HolderKind::Bitmap, -1},
        {"holder 8 bytes longer", {.size = kCore}, false, HolderKind::Bitmap, 8},
        {"planes 2", {.size = kCore, .planes = 2}, false},
        {"planes 0", {.size = kCore, .planes = 0}, false},
        {"bit count 2", {.size = kCore, .bitCount = 2}, false},
        {"bit count 16", {.size = kCore, .bitCount = 16}, false},
        {"bit count 32", {.size = kCore, .bitCount = 32}, false},
        {"width 0", {.size = kCore, .width = 0}, false},
        {"height 0", {.size = kCore, .height = 0}, false},
        {"width 32769", {.size = kCore, .width = 32769, .height = 1, .bitCount = 1}, false},
        // The u16 height 0xFFFD: a negative height is no top-down picture in this form.
        {"height -3", {.size = kCore, .height = -3}, false},
        {"pixels cut by the source's end", {.size = kCore}, false, HolderKind::Bitmap, 0, 1},
        {"colour table cut by the source's end",
         {.size = kCore, .bitCount = 8},
         false,
         HolderKind::Bitmap,
         0,
         static_cast<std::int64_t>(fullPixels({.bitCount = 8}).size()) + 1},
        {"header cut by the source's end", {.size = kCore}, false, HolderKind::Bitmap, 0, 48 + 1},
    };
    for (const auto& c : cases) {
        const Bytes image = testsupport::dibImage(c.fields, fullPixels(c.fields));
        const auto imageBytes = static_cast<std::int64_t>(image.size());
        // The cut is taken from the end, so 48 + 1 removes the pixels and the header's last byte.
        // For 8 bits, 24 + 1 removes the pixels and one byte of the colour table of 256 entries of
        // 3 bytes.
        const Bytes kept(image.begin(), image.end() - c.cut);
        // A cut image gets nothing after it, or the following bytes would stand in for the missing
        // ones and the image would fit again.
        const Bytes source = embedded(kBefore, kept, c.cut > 0 ? 0 : kAfter);
        std::optional<Holder> holder;
        // The holder is sized from the uncut image, so in the cut rows it still agrees and the
        // source's end is the sole reason to reject.
        if (c.holderKind) holder = Holder{*c.holderKind, imageBytes + c.holderPast};
        const auto found = infoAt(source, kBefore, holder);
        ASSERT_EQ(found.has_value(), c.accepted) << c.what;
        if (!found) continue;
        EXPECT_EQ(found->kind, ImageKind::Bitmap) << c.what;
        EXPECT_EQ(found->headerSize, 12) << c.what;
        // Core widths are unsigned 16-bit values: 32768 must come back as such, not as -32768.
        EXPECT_EQ(found->width, static_cast<std::int32_t>(c.fields.width)) << c.what;
        EXPECT_EQ(found->storedHeight, c.fields.height) << c.what;
        EXPECT_EQ(found->bitCount, static_cast<std::int16_t>(c.fields.bitCount)) << c.what;
        // The extent is the image's, never the holder's padding.
        EXPECT_EQ(found->extent, imageBytes) << c.what;
        // The offset counts from the header: 12 for 24 bits, which has no table, and 12 + 48 = 60
        // for 4 bits.
        EXPECT_EQ(found->pixelOffset, 12 + testsupport::colourTableBytes(c.fields)) << c.what;
    }
}

// The file header takes the place of the holder as confirmation, so no holder is passed here.
TEST(CoreHeaderRule, FileMethodTakesCoreHeadersWithoutAHolder) {
    const DibFields fields{.size = kCore, .bitCount = 4};
    const auto found = testsupport::fileAt(
        embedded(kBefore, testsupport::bmpFile(fields, fullPixels(fields)), kAfter), kBefore);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->headerSize, 12);
    // Sixteen entries of 3 bytes follow the header. The 14 bytes of the file header are not
    // counted in this offset, so both methods report it alike.
    EXPECT_EQ(found->pixelOffset, 12 + 16 * 3);
}

}  // namespace
}  // namespace engine
