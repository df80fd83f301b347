// The work file, byte for byte, after each extraction: the copy's length and overlap, the made
// file header, and copies that run past the source's end.
#include "engine/image_extraction.h"

#include <gtest/gtest.h>

#include "tests/support/search_fixture.h"

namespace engine {
namespace {

using samples::Bytes;
using samples::fileHeaderBytes;
using samples::filler;
using samples::infoHeaderBytes;
using testsupport::placeAt;
using testsupport::SearchRun;
using testsupport::TempFolder;

// Takes a position counted from 1 and cuts the count at the source's end, as the extraction is
// expected to do. From 15000 in 20000 bytes, 9000 are asked for and 20000 - 14999 = 5001 are
// returned. The position must lie within the source, or the subtraction goes wrong.
Bytes slice(const Bytes& source, Position from, std::size_t count) {
    const auto begin = source.begin() + (from - 1);
    return Bytes(begin, begin + static_cast<std::ptrdiff_t>(std::min(count, source.size() - (from - 1))));
}

struct FileCopyCase {
    const char* what;
    std::size_t sourceSize;
    Position candidate;
    std::int32_t bfSize;
    std::size_t expectedLength;
};

// The lengths sit around the copy's step: transfers start every 4000 bytes but carry 4001, so
// neighbours overlap by one byte. An 8001-byte image ends exactly with the transfer that starts at
// 4000.
TEST(ExtractByFileHeader, WorkFileHoldsExactlyTheImageCutAtTheSourcesEnd) {
    const FileCopyCase cases[] = {
        {"1078-byte image: one short transfer", 20000, 500, 1078, 1078},
        {"8000-byte image: strides at 0 and 4000", 30000, 500, 8000, 8000},
        {"8001-byte image: the last stride's transfer ends it", 30000, 500, 8001, 8001},
        {"7999-byte image", 30000, 500, 7999, 7999},
        {"an image that runs past the end stops at the source's last byte", 20000, 15000, 9000, 5001},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        Bytes source = filler(c.sourceSize, 9);
        placeAt(source, c.candidate, fileHeaderBytes(c.bfSize));
        SearchRun run;
        testsupport::runSearchOver(dir, source, SearchMethod::FileHeader, run);
        ASSERT_EQ(run.host.shown.size(), 1u) << c.what;
        EXPECT_EQ(run.host.shown[0].workFile.size(), c.expectedLength) << c.what;
        EXPECT_EQ(run.host.shown[0].workFile, slice(source, c.candidate, c.expectedLength)) << c.what;
    }
}

// Both images go through the same work file. If it were not shortened, the second would keep 8500
// bytes of the first behind its own 500.
TEST(ExtractByFileHeader, ASecondShorterImageLeavesNoBytesOfTheFirst) {
    TempFolder dir;
    Bytes source = filler(40000, 3);
    placeAt(source, 100, fileHeaderBytes(9000));
    placeAt(source, 20000, fileHeaderBytes(500));
    SearchRun run;
    testsupport::runSearchOver(dir, source, SearchMethod::FileHeader, run);
    ASSERT_EQ(run.host.shown.size(), 2u);
    EXPECT_EQ(run.host.shown[0].workFile.size(), 9000u);
    EXPECT_EQ(run.host.shown[1].workFile, slice(source, 20000, 500));
}

struct MadeHeaderCase {
    std::int16_t bits;
    std::int32_t clrUsed;
    std::int32_t compression;
    std::int32_t offBits;
};

// The offset is 14 + 40 plus four bytes per colour plus the masks. With 8 bits and no count given,
// 256 colours make 54 + 1024 = 1078; with 16 used, 54 + 64 = 118. An implausible count falls back
// to the depth's full table, or to none at 24 bits. Compression 3 adds 12 bytes of masks and 6
// adds 16, but at 24 bits compression 3 adds nothing.
TEST(ExtractByInfoHeader, MadeHeaderCountsTheColourTableAndMasksBeforeThePixels) {
    const MadeHeaderCase cases[] = {
        {1, 0, 0, 62},     {2, 0, 0, 70},   {4, 0, 0, 118},  {8, 0, 0, 1078},   {24, 0, 0, 54},
        {32, 0, 0, 54},    {16, 0, 0, 54},  {8, 16, 0, 118}, {8, 256, 0, 1078},  // colours used
        {8, 257, 0, 1078}, {4, -1, 0, 118}, {24, 2, 0, 62},  {24, 300, 0, 54},   // implausible
        {16, 0, 3, 66},    {32, 0, 3, 66},  {24, 0, 3, 54},  {32, 0, 6, 70},
    };
    for (const auto& c : cases) {
        BITMAPINFOHEADER info;
        info.biBitCount = c.bits;
        info.biClrUsed = c.clrUsed;
        info.biCompression = c.compression;
        const BITMAPFILEHEADER h = makeFileHeader(info);
        EXPECT_EQ(h.bfOffBits, c.offBits)
            << "bits " << c.bits << " colours " << c.clrUsed << " compression " << c.compression;
        // The size stays 0 because the header alone does not tell the image's length; in the
        // finished work file it must equal the file's length.
        EXPECT_EQ(h.bfSize, 0);
        EXPECT_EQ(h.bfReserved1, 0);
        EXPECT_EQ(h.bfReserved2, 0);
    }
}

TEST(ExtractByInfoHeader, WorkFileIsTheMadeHeaderThenTheWholeImageFromItsInfoHeader) {
    struct Case {
        int width, height, bits;
        std::size_t imageBytes;  // header + colour table + pixels as they lie in the source
    };
    // None of these rows needs padding: they are 8, 36 and 300 bytes long. The largest image ends
    // at position 31039 of 60000, so the copy's length must come from the image and not from the
    // source's end.
    const Case cases[] = {
        {16, 16, 4, 40 + 64 + 128}, {36, 30, 8, 40 + 1024 + 1080}, {100, 100, 24, 40 + 30000}};
    for (const auto& c : cases) {
        TempFolder dir;
        const Bytes dib = samples::makeDib(c.width, c.height, c.bits);
        ASSERT_EQ(dib.size(), c.imageBytes);
        Bytes source = filler(60000, 5);
        placeAt(source, 1000, dib);
        SearchRun run;
        testsupport::runSearchOver(dir, source, SearchMethod::InfoHeader, run);
        ASSERT_EQ(run.host.shown.size(), 1u) << c.bits;
        const Bytes& work = run.host.shown[0].workFile;
        const BITMAPFILEHEADER made = readFileHeader(std::span(work).first<kFileHeaderSize>());
        EXPECT_EQ(made.bfType[0], 'B');
        EXPECT_EQ(made.bfType[1], 'M');
        EXPECT_EQ(made.bfSize, static_cast<std::int32_t>(work.size())) << "bfSize is the file's length";
        // Four bytes per colour times 2 to the power of the bit count: 4 << 4 is 64 and 4 << 8 is
        // 1024.
        EXPECT_EQ(made.bfOffBits, 14 + 40 + (c.bits <= 8 ? 4 << c.bits : 0)) << c.bits;
        EXPECT_EQ(work[14], 40);  // byte 15 is the information header's first byte
        // Exactly the image: header, colour table and pixels, and no byte of the source after them.
        ASSERT_EQ(work.size(), 14 + c.imageBytes) << c.bits;
        EXPECT_EQ(Bytes(work.begin() + 14, work.end()), slice(source, 1000, c.imageBytes)) << c.bits;
    }
}

// The count starts at the image size divided by 4000, rounded down, and rises until count * 4000 +
// 4001 reaches the extent. For 3000 and 4064 it starts at 0, which covers 4001 bytes and falls 63
// short, so it becomes 1.
TEST(ExtractByInfoHeader, StrideCountStartsAtTheImageSizeAndGrowsToCoverTheExtent) {
    struct Case {
        std::int64_t imageSize, extent, strides;
    };
    const Case cases[] = {
        {1078, 1078, 0}, {4001, 4001, 1}, {8000, 8000, 2},
        {3000, 4001, 0}, {3000, 4064, 1},  // the colour table pushes the end past one transfer
        {7000, 8000, 1}, {7000, 8002, 2}, {131'072'000, 131'072'000, 32768},  // past a 16-bit counter
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strideCount(c.imageSize, c.extent), c.strides) << c.imageSize << " " << c.extent;
    }
}

}  // namespace
}  // namespace engine
