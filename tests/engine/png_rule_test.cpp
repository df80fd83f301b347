// The PNG rule: every colour type and bit depth a PNG may have is taken with its exact extent,
// and a picture with any one defect is not; long pictures are read in bounded pieces.
#include "engine/png_rule.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/dib_builder.h"
#include "tests/support/header_rule_fixture.h"
#include "tests/support/memory_source.h"
#include "tests/support/png_builder.h"

namespace engine {
namespace {

using testsupport::Bytes;
using testsupport::embedded;
using testsupport::kAfter;
using testsupport::kBefore;
using testsupport::MemorySource;
using testsupport::pngChunk;
using testsupport::pngChunks;
using testsupport::PngFields;
using testsupport::pngFromChunks;
using testsupport::putU32BigEndian;

// The chunks pngChunks gives a picture that is not a palette one.
constexpr std::size_t kIhdrChunk = 0;
// These positions hold for a picture without a palette. With colour type 3 the palette takes
// position 1, so the palette cases below use plain numbers instead.
constexpr std::size_t kTextChunk = 1;
constexpr std::size_t kDataChunk = 2;
constexpr std::size_t kEndChunk = 3;

// Takes the bytes by reference and builds a source for one call. Tests that check how much was
// read make their own MemorySource, since its counters would be lost here.
std::optional<ValidatedPng> pngAt(const Bytes& source, std::int64_t p) {
    return validatePng(MemorySource(source), p);
}

// Puts a chunk's CRC right again after its type or data was changed.
void recomputeCrc(Bytes& chunk) {
    // A chunk is a four-byte length, a four-byte type, the data and a four-byte CRC, so the data
    // starts at 8 and stops 4 before the end.
    const Bytes data(chunk.begin() + 8, chunk.end() - 4);
    const std::string type(chunk.begin() + 4, chunk.begin() + 8);
    const Bytes remade = pngChunk(type, data);
    // Only the CRC is copied back; the chunk's own length field stays as the caller left it.
    std::copy(remade.end() - 4, remade.end(), chunk.end() - 4);
}

// A well-made picture's chunks, with `change` applied to them.
Bytes changedPng(const std::function<void(std::vector<Bytes>&)>& change, const PngFields& fields = {}) {
    // The chunks are joined again after the change, and no CRC is put right on the way: a change
    // that should leave a good CRC must remake the chunk or call recomputeCrc.
    std::vector<Bytes> chunks = pngChunks(fields);
    change(chunks);
    return pngFromChunks(chunks);
}

// IHDR with `fields`, and an IDAT whose few bytes the rule never inflates: pictures of any size.
Bytes headerOnlyPng(const PngFields& fields) {
    // pngChunk gives each chunk a right CRC, so a refusal of such a picture comes from the IHDR
    // fields under test.
    return pngFromChunks(
        {pngChunk("IHDR", testsupport::ihdrData(fields)), pngChunk("IDAT", {1, 2, 3}), pngChunk("IEND", {})});
}

TEST(PngRule, TakesEveryColourTypeAndBitDepthAtItsExactExtent) {
    // The third number is the bits of a whole pixel, depth times channels: type 2 at depth 16
    // gives 3 x 16 = 48, type 6 at depth 8 gives 4 x 8 = 32. A palette pixel is one index, so its
    // depth stands as it is.
    const struct {
        std::uint8_t colourType;
        std::uint8_t depth;
        std::int16_t bitCount;
    } pairs[] = {{0, 1, 1}, {0, 2, 2}, {0, 4, 4}, {0, 8, 8},  {0, 16, 16}, {2, 8, 24}, {2, 16, 48}, {3, 1, 1},
                 {3, 2, 2}, {3, 4, 4}, {3, 8, 8}, {4, 8, 16}, {4, 16, 32}, {6, 8, 32}, {6, 16, 64}};
    for (const auto& pair : pairs) {
        for (const std::uint8_t interlace : {0, 1}) {
            const PngFields fields{.width = 7,
                                   .height = 5,
                                   .depth = pair.depth,
                                   .colourType = pair.colourType,
                                   .interlace = interlace};
            const Bytes png = testsupport::pngFile(fields);
            const auto found = pngAt(embedded(kBefore, png, kAfter), kBefore);
            // Must stop the test here, since the lines below read through the optional. The casts
            // to int make the message show numbers, where a uint8_t would be printed as a
            // character.
            ASSERT_TRUE(found) << "type " << int{pair.colourType} << " depth " << int{pair.depth};
            // Filler follows the picture, so the extent has to come from the chunks and end
            // exactly behind IEND.
            EXPECT_EQ(found->extent, static_cast<std::int64_t>(png.size()));
            EXPECT_EQ(found->width, 7);
            EXPECT_EQ(found->height, 5);
            EXPECT_EQ(found->bitCount, pair.bitCount);
        }
    }
}

TEST(PngRule, TakesTheLargestDimensionsAndNoLarger) {
    const auto limit = static_cast<std::uint32_t>(kPngMaxDimension);
    EXPECT_TRUE(pngAt(embedded(kBefore, headerOnlyPng({.width = limit, .height = limit}), kAfter), kBefore));
    EXPECT_TRUE(pngAt(embedded(kBefore, headerOnlyPng({.width = 1, .height = 1}), kAfter), kBefore));
    // One side at a time is too large while the other keeps its default, so each side's check is
    // tested alone.
    EXPECT_FALSE(pngAt(embedded(kBefore, headerOnlyPng({.width = limit + 1}), kAfter), kBefore));
    EXPECT_FALSE(pngAt(embedded(kBefore, headerOnlyPng({.height = limit + 1}), kAfter), kBefore));
    // 2^31 - 1, the most PNG itself allows, and a width that is negative as a signed number.
    EXPECT_FALSE(pngAt(embedded(kBefore, headerOnlyPng({.width = 0x7FFFFFFF}), kAfter), kBefore));
    // As a signed 32-bit number this is -2147483647, which a check against the upper limit alone
    // would let through.
    EXPECT_FALSE(pngAt(embedded(kBefore, headerOnlyPng({.height = 0x80000001}), kAfter), kBefore));
}

// One broken picture; `what` names it in the failure message, as all the cases run in a single
// test.
struct DefectCase {
    std::string what;
    Bytes png;
    // Where the source ends: right after the bytes (no filler behind them) or with filler after.
    bool atSourceEnd = false;
};

std::vector<DefectCase> defectCases() {
    std::vector<DefectCase> cases;
    const Bytes good = testsupport::pngFile();
    // Flipping a bit in each of the eight signature bytes in turn shows that none of them is
    // skipped.
    for (std::size_t k = 0; k < 8; ++k) {
        Bytes png = good;
        png[k] ^= 0x20;
        cases.push_back({"signature byte " + std::to_string(k), png});
    }
    // The right length is 13, so 12 and 14 are its neighbours, and 0x0D000000 is 13 with its bytes
    // in the opposite order.
    for (const std::uint32_t length : {0u, 12u, 14u, 0x0D000000u}) {
        cases.push_back({"IHDR length " + std::to_string(length),
                         changedPng([&](auto& c) { putU32BigEndian(c[kIhdrChunk], 0, length); })});
    }
    // Both chunks keep their right CRCs, so only their order is wrong.
    cases.push_back({"a first chunk other than IHDR",
                     changedPng([](auto& c) { std::swap(c[kIhdrChunk], c[kTextChunk]); })});
    const char* const chunkNames[] = {"IHDR", "tEXt", "IDAT", "IEND"};
    for (const std::size_t k : {kIhdrChunk, kTextChunk, kDataChunk, kEndChunk}) {
        cases.push_back({std::string("a bad CRC in ") + chunkNames[k],
                         changedPng([&](auto& c) { c[k].back() ^= 0x01; })});
    }
    // Index 10 is the third data byte, behind four bytes of length and four of type.
    cases.push_back(
        {"a damaged IDAT byte under its old CRC", changedPng([](auto& c) { c[kDataChunk][10] ^= 0x40; })});
    cases.push_back({"no IEND", changedPng([](auto& c) { c.pop_back(); })});
    cases.push_back({"cut at the source's end in IEND's CRC", Bytes(good.begin(), good.end() - 1), true});
    // IEND takes 12 of the 20 bytes cut off; the other 8 are the IDAT's CRC and its last four data
    // bytes.
    cases.push_back({"cut at the source's end in IDAT", Bytes(good.begin(), good.end() - 20), true});
    // The first length is within PNG's own limit of 2^31 - 1 but runs far past the source. The
    // other two are negative as signed 32-bit numbers, so adding them to a position could step
    // backwards.
    for (const std::uint32_t length : {0x7FFFFFF0u, 0x80000000u, 0xFFFFFFFFu}) {
        cases.push_back({"an IDAT length past the end: " + std::to_string(length),
                         changedPng([&](auto& c) { putU32BigEndian(c[kDataChunk], 0, length); })});
    }
    cases.push_back({"a chunk one byte longer than it is", changedPng([](auto& c) {
                         // A chunk is 12 bytes longer than its data, so size - 11 is the data
                         // length plus one: 20 data bytes make a chunk of 32, and 21 is written.
                         putU32BigEndian(c[kTextChunk], 0,
                                         static_cast<std::uint32_t>(c[kTextChunk].size() - 11));
                     })});
    // Some of these depths are right for another colour type, such as 4 for a palette but not for
    // type 2, so the pair must be checked together. Types 1, 5 and 7 do not exist at any depth.
    const struct {
        std::uint8_t colourType;
        std::uint8_t depth;
    } badPairs[] = {{0, 0}, {0, 3}, {0, 32}, {1, 8}, {2, 1}, {2, 4}, {3, 16},
                    {4, 4}, {5, 8}, {6, 1},  {6, 4}, {7, 8}, {8, 8}, {255, 8}};
    for (const auto& pair : badPairs) {
        cases.push_back(
            {"colour type " + std::to_string(pair.colourType) + " with depth " + std::to_string(pair.depth),
             headerOnlyPng({.depth = pair.depth, .colourType = pair.colourType})});
    }
    cases.push_back({"width 0", headerOnlyPng({.width = 0})});
    cases.push_back({"height 0", headerOnlyPng({.height = 0})});
    cases.push_back({"compression 1", headerOnlyPng({.compression = 1})});
    cases.push_back({"filter 1", headerOnlyPng({.filter = 1})});
    cases.push_back({"interlace 2", headerOnlyPng({.interlace = 2})});
    cases.push_back({"a chunk type that is not four letters", changedPng([](auto& c) {
                         // Index 6 is the third letter of the type, making tE1t. The CRC is then
                         // remade, or the case would be refused for its CRC and say nothing about
                         // the letters.
                         c[kTextChunk][6] = '1';
                         recomputeCrc(c[kTextChunk]);
                     })});
    // The chunk is made anew with a right CRC, so its one data byte is the only defect.
    cases.push_back({"IEND with data", changedPng([](auto& c) { c[kEndChunk] = pngChunk("IEND", {0}); })});
    cases.push_back({"no IDAT", changedPng([](auto& c) { c.erase(c.begin() + kDataChunk); })});
    cases.push_back(
        {"a second IHDR", changedPng([](auto& c) { c.insert(c.begin() + kTextChunk, c[kIhdrChunk]); })});
    cases.push_back({"a palette picture without its palette",
                     changedPng([](auto& c) { c.erase(c.begin() + 1); }, {.depth = 8, .colourType = 3})});
    cases.push_back({"a palette after the pixels", changedPng(
                                                       [](auto& c) {
                                                           // A copy, because the erase below moves the later
                                                           // chunks down and position 1 would then hold another
                                                           // one.
                                                           const Bytes palette = c[1];
                                                           c.erase(c.begin() + 1);
                                                           // One before the end is the place between the last
                                                           // IDAT and IEND.
                                                           c.insert(c.end() - 1, palette);
                                                       },
                                                       {.depth = 8, .colourType = 3})});
    return cases;
}

TEST(PngRule, RefusesAPictureWithAnyOneDefect) {
    for (const DefectCase& c : defectCases()) {
        // Without filler the source stops where the cut picture does, so the reader meets the end
        // of the source instead of wrong bytes.
        const Bytes source = embedded(kBefore, c.png, c.atSourceEnd ? 0 : kAfter);
        EXPECT_FALSE(pngAt(source, kBefore)) << c.what;
    }
}

TEST(PngRule, TakesAPictureAtTheSourcesFirstAndLastByte) {
    const Bytes png = testsupport::pngFile();
    const auto first = pngAt(png, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->extent, static_cast<std::int64_t>(png.size()));
    // No filler behind it: the last CRC byte is the source's last byte, and reading ahead past it
    // must not cost the picture.
    const auto last = pngAt(embedded(kBefore, png, 0), kBefore);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->extent, static_cast<std::int64_t>(png.size()));
}

TEST(PngRule, ReadsALongPictureInBoundedPieces) {
    // 3 MiB of IDAT in one chunk and 64 chunks of 16 KiB, each with its CRC.
    std::vector<Bytes> chunks{pngChunk("IHDR", testsupport::ihdrData({.width = 1024, .height = 768}))};
    chunks.push_back(pngChunk("IDAT", testsupport::pixelBytes(3 << 20)));
    // Together these add 1 MiB to the 3 MiB chunk, so both one long chunk and many shorter ones
    // are covered.
    for (int i = 0; i < 64; ++i) chunks.push_back(pngChunk("IDAT", testsupport::pixelBytes(16 << 10)));
    chunks.push_back(pngChunk("IEND", {}));
    const Bytes png = pngFromChunks(chunks);
    const MemorySource source(embedded(kBefore, png, kAfter));
    const auto found = validatePng(source, kBefore);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->extent, static_cast<std::int64_t>(png.size()));
    // The 3 MiB chunk is far larger than this bound, so its CRC has to be carried from piece to
    // piece.
    EXPECT_LE(source.largestRead(), 16 << 10);
    // Allows each byte to be read about once: 8 KiB spread over 67 chunks leaves some 120 extra
    // bytes for each.
    EXPECT_LE(source.bytesRead(), static_cast<std::int64_t>(png.size()) + 8 * 1024);
}

TEST(PngRule, RefusesCheaplyWhatIsNoPicture) {
    // A signature with no IHDR behind it: the first read is the last.
    Bytes source = embedded(kBefore, testsupport::pngFile(), kAfter);
    // Eight signature bytes and four of length come before the type, so this turns IHDR into iHDR.
    source[kBefore + 12] = 'i';
    const MemorySource view(source);
    EXPECT_FALSE(validatePng(view, kBefore));
    EXPECT_LE(view.bytesRead(), 64);
}

}  // namespace
}  // namespace engine
