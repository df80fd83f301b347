// The RLE walk through the header rule: runs, ends of line, deltas and absolute runs inside the
// padded rows, the end of bitmap within the image size, and long streams read in pieces.
#include <gtest/gtest.h>

#include "tests/support/header_rule_fixture.h"
#include "tests/support/memory_source.h"

namespace engine {
namespace {

using testsupport::Bytes;
using testsupport::DibFields;
using testsupport::embedded;
using testsupport::expectVerdicts;
using testsupport::infoAt;
using testsupport::kAfter;
using testsupport::kBefore;
using testsupport::kEndOfBitmap;
using testsupport::MemorySource;
using testsupport::pixelBytes;
using testsupport::Verdict;

// One stream and the verdict on it. `sizeImage` is set apart from the stream's length when the
// header should claim fewer bytes than the stream needs.
struct RleCase {
    const char* what;
    Bytes stream;
    Verdict verdict;
    std::uint16_t bitCount = 8;
    std::int64_t sizeImage = -1;  // -1: the stream's length
};

// Streams are read in pairs: a count and a value, or 0 and a code, where 0 ends the line, 1 ends
// the bitmap, 2 is a delta with two more bytes, and 3 or more starts an absolute run padded to an
// even length. The accepted delta {0, 2, 2, 1} moves to column 2 of row 1, where a run of 2 ends
// exactly at the padded width of 4. In the absolute run without its pad, the next 0 is eaten as
// padding, leaving a lone 1 and no end of bitmap.
TEST(HeaderRule, RleStreamWalksInsideTheRows) {
    // 3 x 2 pictures: padded rows of 4 pixels at 8 bits, of 8 pixels at 4 bits.
    const std::vector<RleCase> cases = {
        {"two runs and their ends", {3, 1, 0, 0, 3, 2, 0, 1}, Verdict::Accepted},
        {"a run over the padding", {4, 1, 0, 0, 0, 1}, Verdict::Accepted},
        {"a run past the padded row", {5, 1, 0, 1}, Verdict::Rejected},
        {"two runs past the padded row", {2, 1, 3, 1, 0, 1}, Verdict::Rejected},
        {"ends of line up to the last row", {0, 0, 0, 0, 0, 1}, Verdict::Accepted},
        {"an end of line past the last row", {0, 0, 0, 0, 0, 0, 0, 1}, Verdict::Rejected},
        {"no end of bitmap", {3, 1, 0, 0, 3, 2, 0, 0}, Verdict::Rejected},
        {"the end of bitmap past the image size", {3, 1, 0, 0, 0, 1}, Verdict::Rejected, 8, 4},
        {"padding after the end of bitmap", {0, 1, 0, 0}, Verdict::Accepted},
        {"a delta, then a run to the row's end", {0, 2, 2, 1, 2, 1, 0, 1}, Verdict::Accepted},
        {"a delta past the padded row", {0, 2, 5, 0, 0, 1}, Verdict::Rejected},
        {"a delta past the last row", {0, 2, 0, 3, 0, 1}, Verdict::Rejected},
        {"a delta cut by the stream's end", {0, 2, 1}, Verdict::Rejected},
        {"an absolute run of 3, padded to 4 bytes", {0, 3, 7, 8, 9, 0, 0, 1}, Verdict::Accepted},
        {"an absolute run of 3 without its pad", {0, 3, 7, 8, 9, 0, 1}, Verdict::Rejected},
        {"an absolute run of 4", {0, 4, 7, 8, 9, 7, 0, 1}, Verdict::Accepted},
        {"an absolute run past the padded row", {0, 5, 7, 8, 9, 7, 8, 0, 0, 1}, Verdict::Rejected},
        {"an absolute run past the stream's end", {0, 4, 7, 8}, Verdict::Rejected},
        {"RLE4 absolute run of 5 in 3 bytes and a pad",
         {0, 5, 0x12, 0x34, 0x50, 0, 0, 1},
         Verdict::Accepted,
         4},
        {"RLE4 run over the padding", {8, 0x11, 0, 1}, Verdict::Accepted, 4},
        {"RLE4 run past the padded row", {9, 0x11, 0, 1}, Verdict::Rejected, 4},
    };
    for (const auto& c : cases) {
        // A case that names a size cuts the walk there: with 4, {3, 1, 0, 0} is inside and the end
        // of bitmap at bytes 4 and 5 is not.
        const auto size = static_cast<std::uint32_t>(c.sizeImage < 0 ? c.stream.size() : c.sizeImage);
        // Compression follows from the depth, 1 being RLE8 and 2 RLE4, so a case states the depth
        // alone. The width of 3 is below the padded width, which is what lets the cases tell the
        // two limits apart.
        const DibFields fields{.width = 3,
                               .height = 2,
                               .bitCount = c.bitCount,
                               .compression = c.bitCount == 8 ? 1u : 2u,
                               .sizeImage = size,
                               .clrUsed = 2};
        expectVerdicts({{c.what, fields, c.verdict, c.stream}});
    }
}

TEST(HeaderRule, LongRleStreamIsReadInPieces) {
    // RLE8 250 x 100: each row one absolute run of 250 pixels and an end of line, 25,402 bytes.
    Bytes stream;
    for (int row = 0; row < 100; ++row) {
        // 250 is even, so the run needs no pad byte, and a row takes 2 + 250 + 2 = 254 bytes. A
        // hundred rows and the final 2 bytes give 25,402.
        samples::append(stream, {0, 250});
        // Bytes of an absolute run are pixels, never codes. A walk that lost its place between two
        // reads would take them for codes and go astray.
        samples::append(stream, pixelBytes(250));
        samples::append(stream, {0, 0});
    }
    samples::append(stream, kEndOfBitmap);
    const DibFields fields{.width = 250,
                           .height = 100,
                           .bitCount = 8,
                           .compression = 1,
                           .sizeImage = static_cast<std::uint32_t>(stream.size()),
                           .clrUsed = 2};
    const MemorySource source(embedded(kBefore, testsupport::dibImage(fields, stream), kAfter));
    // The rule is called directly because the source is asked afterwards how it was read.
    const auto found = validateInfoHeader(source, kBefore);
    ASSERT_TRUE(found);
    // 40 bytes of header and two palette entries of 4 bytes come before the stream, 25,450 in all.
    EXPECT_EQ(found->extent, 40 + 8 + static_cast<std::int64_t>(stream.size()));
    // At 4096 bytes a read the stream needs at least seven reads, so runs of 250 pixels are bound
    // to cross from one piece to the next.
    EXPECT_LE(source.largestRead(), 4096);

    // The same stream one row short of its end of bitmap.
    stream.resize(stream.size() - 2);
    // The image size is taken again from the shortened stream, now 25,400 bytes. It ends with the
    // last row's end of line, and the filler behind it lies outside the image size, so it cannot
    // supply the missing end of bitmap.
    const DibFields unended{.width = 250,
                            .height = 100,
                            .bitCount = 8,
                            .compression = 1,
                            .sizeImage = static_cast<std::uint32_t>(stream.size()),
                            .clrUsed = 2};
    EXPECT_FALSE(infoAt(embedded(kBefore, testsupport::dibImage(unended, stream), kAfter), kBefore));
}

}  // namespace
}  // namespace engine
