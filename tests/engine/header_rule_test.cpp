// The header rule's conditions on the header's own fields: ranges, colour spaces and masks,
// images at the source's edges, huge fields, and how little a false candidate costs.
#include <gtest/gtest.h>

#include "tests/support/header_rule_fixture.h"
#include "tests/support/memory_source.h"

namespace engine {
namespace {

using testsupport::Bytes;
using testsupport::DibFields;
using testsupport::embedded;
using testsupport::endThenPadding;
using testsupport::expectVerdicts;
using testsupport::fileAt;
using testsupport::fullPixels;
using testsupport::infoAt;
using testsupport::kAfter;
using testsupport::kBefore;
using testsupport::kEmbedded;
using testsupport::kEndOfBitmap;
using testsupport::kLinked;
using testsupport::MemorySource;
using testsupport::pixelBytes;
using testsupport::Verdict;

// Limits are tested in pairs where they matter, the last good value and the first bad one, as with
// widths 32768 and 32769. Colours used may not exceed what the bit count can index, 16 at 4 bits,
// and stop at 256 for 24 bits. A negative height is allowed for plain pixels but not for RLE.
TEST(HeaderRule, EachFieldOutsideItsRangeRejects) {
    // The base is a 40-byte header of a 5 x 3 24-bit image; each row changes one field.
    expectVerdicts({
        {"the base image", {}, Verdict::Accepted},
        {"planes 0", {.planes = 0}, Verdict::Rejected},
        {"planes 2", {.planes = 2}, Verdict::Rejected},
        {"bit count 0", {.bitCount = 0}, Verdict::Rejected},
        {"bit count 2", {.bitCount = 2}, Verdict::Rejected},
        {"bit count 48", {.bitCount = 48}, Verdict::Rejected},
        {"RLE8 of 8 bits",
         {.bitCount = 8, .compression = 1, .sizeImage = 2},
         Verdict::Accepted,
         kEndOfBitmap},
        {"RLE8 of 24 bits", {.compression = 1, .sizeImage = 2}, Verdict::Rejected, kEndOfBitmap},
        {"RLE4 of 4 bits",
         {.bitCount = 4, .compression = 2, .sizeImage = 2},
         Verdict::Accepted,
         kEndOfBitmap},
        {"RLE4 of 8 bits",
         {.bitCount = 8, .compression = 2, .sizeImage = 2},
         Verdict::Rejected,
         kEndOfBitmap},
        {"bit fields of 32 bits",
         {.bitCount = 32, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF, 0}},
         Verdict::Accepted},
        {"bit fields of 24 bits",
         {.bitCount = 24, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF, 0}},
         Verdict::Rejected},
        {"compression 4 (RLE24)", {.compression = 4}, Verdict::Rejected},
        {"compression 5 (PNG)", {.compression = 5}, Verdict::Rejected},
        {"width 0", {.width = 0}, Verdict::Rejected},
        {"width -5", {.width = -5}, Verdict::Rejected},
        {"width 32768", {.width = 32768}, Verdict::Accepted},
        {"width 32769", {.width = 32769}, Verdict::Rejected},
        {"height 0", {.height = 0}, Verdict::Rejected},
        {"height -3, top-down", {.height = -3}, Verdict::Accepted},
        {"height 32768", {.height = 32768}, Verdict::Accepted},
        {"height 32769", {.height = 32769}, Verdict::Rejected},
        {"height -32769", {.height = -32769}, Verdict::Rejected},
        {"top-down RLE8",
         {.height = -3, .bitCount = 8, .compression = 1, .sizeImage = 2},
         Verdict::Rejected,
         kEndOfBitmap},
        {"256 colours used at 24 bits", {.clrUsed = 256}, Verdict::Accepted},
        {"257 colours used at 24 bits", {.clrUsed = 257}, Verdict::Rejected},
        {"16 colours used at 4 bits", {.bitCount = 4, .clrUsed = 16}, Verdict::Accepted},
        {"17 colours used at 4 bits", {.bitCount = 4, .clrUsed = 17}, Verdict::Rejected},
        {"257 important colours at 24 bits", {.clrImportant = 257}, Verdict::Rejected},
        {"3 important colours at 1 bit", {.bitCount = 1, .clrImportant = 3}, Verdict::Rejected},
        {"resolution 0 x 100000", {.xPelsPerMeter = 0, .yPelsPerMeter = 100000}, Verdict::Accepted},
        {"horizontal resolution -1", {.xPelsPerMeter = -1}, Verdict::Rejected},
        {"vertical resolution 100001", {.yPelsPerMeter = 100001}, Verdict::Rejected},
        {"image size 47, one short of the pixels", {.sizeImage = 47}, Verdict::Rejected, pixelBytes(47)},
        {"image size 52, 4 padding bytes counted", {.sizeImage = 52}, Verdict::Accepted, pixelBytes(52)},
        {"image size 53, 5 bytes past the pixels", {.sizeImage = 53}, Verdict::Rejected, pixelBytes(53)},
        {"RLE8 stream of 1 byte", {.bitCount = 8, .compression = 1, .sizeImage = 1}, Verdict::Rejected, {1}},
        {"RLE8 stream of 38 bytes, the most 5 x 3 takes",
         {.bitCount = 8, .compression = 1, .sizeImage = 38},
         Verdict::Accepted,
         endThenPadding(38)},
        {"RLE8 stream of 39 bytes",
         {.bitCount = 8, .compression = 1, .sizeImage = 39},
         Verdict::Rejected,
         endThenPadding(39)},
    });
}

// The profile fields count only in a V5 header and only for a linked or embedded profile, so the
// V4 row with 'LINK' is accepted without one. Intents 0, 4 and 8 pass, while 3, which sets two
// bits, and 16 do not.
TEST(HeaderRule, ColourSpacesAndProfilesOfV4AndV5Headers) {
    // 5 x 3 24-bit images with a V4 (108) or V5 (124) header; profiles lie after the pixels.
    const Bytes pixelsAndProfile = pixelBytes(48 + 100);
    expectVerdicts({
        {"V4 sRGB", {.size = 108}, Verdict::Accepted},
        {"V4 calibrated", {.size = 108, .colourSpace = 0}, Verdict::Accepted},
        {"V4 device CMYK", {.size = 108, .colourSpace = 2}, Verdict::Accepted},
        {"V4 'Win '", {.size = 108, .colourSpace = 0x57696E20}, Verdict::Accepted},
        {"V4 colour space 3", {.size = 108, .colourSpace = 3}, Verdict::Rejected},
        {"V4 colour space 'XRGB'", {.size = 108, .colourSpace = 0x58524742}, Verdict::Rejected},
        {"V4 'LINK', which has no profile fields", {.size = 108, .colourSpace = kLinked}, Verdict::Accepted},
        {"V5 sRGB, intent 4", {.size = 124}, Verdict::Accepted},
        {"V5 intent 0", {.size = 124, .intent = 0}, Verdict::Accepted},
        {"V5 intent 8", {.size = 124, .intent = 8}, Verdict::Accepted},
        {"V5 intent 3", {.size = 124, .intent = 3}, Verdict::Rejected},
        {"V5 intent 16", {.size = 124, .intent = 16}, Verdict::Rejected},
        {"V5 reserved 1", {.size = 124, .reserved = 1}, Verdict::Rejected},
        {"V5 'MBED' profile after the pixels",
         {.size = 124, .colourSpace = kEmbedded, .profileData = 124 + 48, .profileSize = 100},
         Verdict::Accepted,
         pixelsAndProfile},
        {"V5 'LINK' profile after the pixels",
         {.size = 124, .colourSpace = kLinked, .profileData = 124 + 48, .profileSize = 100},
         Verdict::Accepted,
         pixelsAndProfile},
        {"V5 'MBED' profile of 0 bytes",
         {.size = 124, .colourSpace = kEmbedded, .profileData = 124 + 48, .profileSize = 0},
         Verdict::Rejected,
         pixelsAndProfile},
        {"V5 'MBED' profile inside the header",
         {.size = 124, .colourSpace = kEmbedded, .profileData = 100, .profileSize = 100},
         Verdict::Rejected,
         pixelsAndProfile},
        {"V5 'MBED' profile past the source's end",
         {.size = 124, .colourSpace = kEmbedded, .profileData = 124 + 48, .profileSize = 1000},
         Verdict::Rejected,
         pixelsAndProfile},
    });
}

TEST(HeaderRule, ColourMasksAreSeparateContiguousRuns) {
    // Red takes bits 11 to 15, green 5 to 10 and blue 0 to 4. They touch without sharing a bit, so
    // changing one mask slightly is enough to break a single condition.
    constexpr std::uint32_t kR = 0xF800, kG = 0x07E0, kB = 0x001F;  // 16-bit 5-6-5
    // The size stays at its default of 40, so these masks lie behind the header and not within it.
    const auto masks16 = [](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        return DibFields{.bitCount = 16, .compression = 3, .masks = {r, g, b, 0}};
    };
    // Alpha is the one mask that varies here. It is also the one that may be 0; a colour mask of 0
    // is rejected.
    const auto masks32 = [](std::uint32_t size, std::uint32_t compression, std::uint32_t alpha) {
        return DibFields{.size = size,
                         .bitCount = 32,
                         .compression = compression,
                         .masks = {0xFF0000, 0xFF00, 0xFF, alpha}};
    };
    // 0xD800 lacks bit 13 and is not one run; 0x1F000 reaches bit 16, outside a 16-bit pixel;
    // 0xFC00 takes bit 10 from green. Alpha 0xFFF00000 shares bits 20 to 23 with red, and
    // 0xA0000000 has a gap at bit 30. Runs may be of unequal length and in any order: blue may
    // fill the top 16 bits with red at the bottom.
    expectVerdicts({
        {"5-6-5 after a 40-byte header", masks16(kR, kG, kB), Verdict::Accepted},
        {"red not one run", masks16(0xD800, kG, kB), Verdict::Rejected},
        {"red above the 16 bits", masks16(0x1F000, kG, kB), Verdict::Rejected},
        {"red 0", masks16(0, kG, kB), Verdict::Rejected},
        {"green 0", masks16(kR, 0, kB), Verdict::Rejected},
        {"blue 0", masks16(kR, kG, 0), Verdict::Rejected},
        {"red overlapping green", masks16(0xFC00, kG, kB), Verdict::Rejected},
        {"blue in the top 16 of 32 bits",
         {.bitCount = 32, .compression = 3, .masks = {0xFF, 0xFF00, 0xFFFF0000, 0}},
         Verdict::Accepted},
        {"5-6-5 in a 52-byte header",
         {.size = 52, .bitCount = 16, .compression = 3, .masks = {kR, kG, kB, 0}},
         Verdict::Accepted},
        {"5-6-5 in a 52-byte header, red 0",
         {.size = 52, .bitCount = 16, .compression = 3, .masks = {0, kG, kB, 0}},
         Verdict::Rejected},
        {"56-byte header, alpha 0", masks32(56, 3, 0), Verdict::Accepted},
        {"56-byte header, alpha on top", masks32(56, 3, 0xFF000000), Verdict::Accepted},
        {"56-byte header, alpha overlapping red", masks32(56, 3, 0xFFF00000), Verdict::Rejected},
        {"56-byte header, alpha not one run", masks32(56, 3, 0xA0000000), Verdict::Rejected},
        {"V4 header, alpha overlapping blue", masks32(108, 3, 0x0000000F), Verdict::Rejected},
        {"alpha bit fields after a 40-byte header", masks32(40, 6, 0xFF000000), Verdict::Accepted},
        {"alpha bit fields, alpha overlapping red", masks32(40, 6, 0xFFFF0000), Verdict::Rejected},
    });
}

// Compression 3 depends on the header's size, so a reader that took it for bit fields at 64 bytes
// would decode compressed data as pixels. The two accepted files show that neither the masks nor
// the header size alone causes the rejection.
TEST(FileHeaderRule, OS2HeaderHasNoBitFields) {
    // A 64-byte header with compression 3 means Huffman coding there.
    const DibFields fields{.size = 64, .bitCount = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x1F, 0}};
    EXPECT_FALSE(
        fileAt(embedded(kBefore, testsupport::bmpFile(fields, fullPixels(fields)), kAfter), kBefore));
    // The same masks in a 56-byte header, and a 64-byte header without compression: accepted.
    const DibFields v3{.size = 56, .bitCount = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x1F, 0}};
    EXPECT_TRUE(fileAt(embedded(kBefore, testsupport::bmpFile(v3, fullPixels(v3)), kAfter), kBefore));
    // No compression is set here, which leaves the 64-byte size as the one thing shared with the
    // rejected file.
    const DibFields plain{.size = 64};
    EXPECT_TRUE(fileAt(embedded(kBefore, testsupport::bmpFile(plain, fullPixels(plain)), kAfter), kBefore));
}

TEST(HeaderRule, ImagesAtTheSourcesEdges) {
    const DibFields fields{};
    // The image takes 40 + 48 = 88 bytes, and with the file header of 14 the file takes 102.
    const Bytes dib = testsupport::dibImage(fields, fullPixels(fields));
    const Bytes file = testsupport::bmpFile(fields, fullPixels(fields));
    // One byte less than the extent is enough to reject: an image has to lie wholly within its
    // source.
    const Bytes dibCut(dib.begin(), dib.end() - 1);
    const Bytes fileCut(file.begin(), file.end() - 1);
    struct {
        const char* what;
        Bytes source;
        // Offsets count from 0 here, unlike the positions of BinaryFile. Thus -1 lies before the
        // source and its size lies just past the last byte; both must give an empty result and not
        // a read outside the source.
        std::int64_t at;
        bool accepted;
    } const infoCases[] =
        {
            {"at the first byte", embedded(0, dib, kAfter), 0, true},
            {"ending at the last byte", embedded(kBefore, dib, 0), kBefore, true},
            {"cut by one byte", embedded(kBefore, dibCut, 0), kBefore, false},
            {"header alone", embedded(kBefore, testsupport::dibHeader(fields), 0), kBefore, false},
            {"15 bytes before the end", embedded(kBefore, Bytes(dib.begin(), dib.begin() + 15), 0), kBefore,
             false},
            {"before the first byte", dib, -1, false},
            {"at the end", dib, static_cast<std::int64_t>(dib.size()), false},
        },
            fileCases[] = {
                {"at the first byte", embedded(0, file, kAfter), 0, true},
                {"ending at the last byte", embedded(kBefore, file, 0), kBefore, true},
                {"cut by one byte", embedded(kBefore, fileCut, 0), kBefore, false},
                {"17 bytes before the end", embedded(kBefore, Bytes(file.begin(), file.begin() + 17), 0),
                 kBefore, false},
                {"before the first byte", file, -1, false},
                {"at the end", file, static_cast<std::int64_t>(file.size()), false},
            };
    // Cut images are followed by nothing, since later bytes would be taken for the missing ones.
    // The 15-byte source ends within the bit count field, so even the first fields cannot be read
    // whole.
    for (const auto& c : infoCases) EXPECT_EQ(infoAt(c.source, c.at).has_value(), c.accepted) << c.what;
    // 17 bytes hold the file header of 14 and three bytes of the next header, too few for its size
    // field.
    for (const auto& c : fileCases) EXPECT_EQ(fileAt(c.source, c.at).has_value(), c.accepted) << c.what;
}

TEST(HeaderRule, HugeFieldsAreRejectedWithoutOverflow) {
    // Each header sits in a small source; the fields ask for gigabytes.
    const std::vector<DibFields> fieldSets = {
        {.width = 32768, .height = -32768, .bitCount = 32},
        {.sizeImage = 0xFFFFFFFF},
        {.width = 32768, .height = 32768, .bitCount = 8, .compression = 1, .sizeImage = 0x80000000},
        {.width = static_cast<std::int32_t>(0x80000000)},
        {.height = static_cast<std::int32_t>(0x80000000)},
        {.clrUsed = 0xFFFFFFFF},
        {.xPelsPerMeter = static_cast<std::int32_t>(0x80000000)},
        {.size = 124, .colourSpace = kEmbedded, .profileData = 0xFFFFFFFF, .profileSize = 0xFFFFFFFF},
    };
    // A 32-bit image of 32768 x 32768 takes 2^32 bytes, which wraps to 0 in 32-bit arithmetic and
    // would seem to fit. Negating a width or height of -2^31 overflows an int32, and a profile's
    // offset and size of 2^32 - 1 each wrap when added in 32 bits. Such sums need 64 bits.
    for (const auto& fields : fieldSets) {
        const Bytes header = testsupport::dibHeader(fields);
        // No pixels follow the header, just the filler, so an accepted image here would claim
        // bytes beyond the source.
        EXPECT_FALSE(infoAt(embedded(kBefore, header, kAfter), kBefore));
        // File sizes 0 (the image's end) and 2^32 - 1; pixels after the table, or at 2^32 - 1.
        const auto tableEnd = static_cast<std::int32_t>(std::min<std::int64_t>(
            14 + static_cast<std::int64_t>(header.size()) + testsupport::colourTableBytes(fields),
            INT32_MAX));
        // A field of -1 is stored as four bytes of 0xFF, which is 2^32 - 1 when read unsigned. The
        // table's end is capped at INT32_MAX because a table for 2^32 - 1 colours would not fit
        // the argument.
        for (const auto& [bfSize, bfOffBits] : {std::pair{0, tableEnd}, std::pair{-1, -1}}) {
            Bytes file = samples::fileHeaderBytes(bfSize, bfOffBits);
            samples::append(file, header);
            // The same header goes through the file method as well, where its own size and offset
            // fields add further sums that could wrap.
            EXPECT_FALSE(fileAt(embedded(kBefore, file, kAfter), kBefore));
        }
    }
}

// A scan meets many such places, so the cost of a rejection matters as much as the verdict. The
// rule has to test planes and bit count before it asks for anything further on.
TEST(HeaderRule, CommonFalseCandidateIsRejectedOnItsFirstFields) {
    // Machine code that happens to hold 40 or "BM": planes and bit count fail.
    Bytes info = embedded(kBefore, testsupport::dibHeader({.planes = 0x8B48}), 4096);
    // The source is kept in a variable and passed to the rule directly, because its count of bytes
    // read is checked afterwards.
    const MemorySource infoSource(info);
    EXPECT_FALSE(validateInfoHeader(infoSource, kBefore));
    // In a 40-byte header planes and bit count lie at offsets 12 and 14, so 16 bytes reach to the
    // end of both.
    EXPECT_LE(infoSource.bytesRead(), 16);

    // 102 is the true size of a file with the base image, 14 + 88, so the size field gives no
    // cause to reject and the bit count has to.
    Bytes file = samples::fileHeaderBytes(102);
    samples::append(file, testsupport::dibHeader({.bitCount = 0x8948}));
    // The 4096 bytes behind the header leave room for the whole image; running out of data is not
    // what rejects it.
    const MemorySource fileSource(embedded(kBefore, file, 4096));
    EXPECT_FALSE(validateFileHeader(fileSource, kBefore));
    // The file header's 14 bytes and the first 16 of the header behind it.
    EXPECT_LE(fileSource.bytesRead(), 30);
}

// The first look may err in one direction only. Letting a bad candidate through costs a full
// check, but turning a good one down would lose an image, since nothing looks at it again.
TEST(HeaderRule, TheFirstLookAtAHeaderlessCandidateTurnsDownOnlyWhatTheRuleWould) {
    struct Case {
        const char* what;
        DibFields fields;
        // True means that the candidate deserves the full rule, not that it is an image.
        bool holds;
    };
    const Case cases[] = {
        {"a 40-byte header", {}, true},
        {"a 12-byte core header (planes and bit count at 8 and 10)", {.size = 12, .bitCount = 8}, true},
        {"a 52-byte header", {.size = 52, .bitCount = 16}, true},
        {"a 56-byte header", {.size = 56, .bitCount = 32}, true},
        {"a 108-byte header", {.size = 108, .bitCount = 1}, true},
        {"a 124-byte header", {.size = 124, .bitCount = 4}, true},
        {"a 64-byte header (never headerless)", {.size = 64}, false},
        {"planes 0", {.planes = 0}, false},
        {"planes 2", {.planes = 2}, false},
        {"bit count 0", {.bitCount = 0}, false},
        {"bit count 2", {.bitCount = 2}, false},
        {"core header of 16 bits", {.size = 12, .bitCount = 16}, false},
    };
    for (const Case& c : cases) {
        Bytes header = testsupport::dibHeader(c.fields);
        // A core header has 12 bytes, fewer than the first look needs, so zeros are added. Taking
        // the larger of the two sizes keeps longer headers whole for the full rule below. The span
        // has a fixed length, so the vector must hold at least that many bytes.
        header.resize(std::max<std::size_t>(header.size(), kHeaderlessLeadBytes));
        EXPECT_EQ(headerlessLeadHolds(std::span<const std::uint8_t, kHeaderlessLeadBytes>(
                      header.data(), kHeaderlessLeadBytes)),
                  c.holds)
            << c.what;
        // What the first look turns down, the rule turns down too.
        if (!c.holds) {
            // With 4096 bytes after the header, a rejection comes from the fields and not from a
            // source that is too short.
            EXPECT_FALSE(validateInfoHeader(MemorySource(embedded(kBefore, header, 4096)), kBefore))
                << c.what;
        }
    }
}

}  // namespace
}  // namespace engine
