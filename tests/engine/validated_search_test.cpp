// Validated searches end to end: what each method finds among real-shaped images and lookalikes,
// and the exact work file of each kind: a BMP file's own bytes, a bitmap behind a made header,
// an icon whole, as a one-picture ICO file.
#include <gtest/gtest.h>

#include "engine/bitmap_records.h"
#include "tests/support/dib_builder.h"
#include "tests/support/search_fixture.h"

namespace engine {
namespace {

using testsupport::Bytes;
using testsupport::DibFields;
using testsupport::SearchRun;
using testsupport::TempFolder;

SearchOptions validated(SearchMethod method) { return SearchOptions{method, Validation::On, std::nullopt}; }

void put(Bytes& source, std::size_t offset, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), source.begin() + static_cast<std::ptrdiff_t>(offset));
}

BITMAPFILEHEADER fileHeaderOf(const Bytes& work) {
    return readFileHeader(std::span(work).first<kFileHeaderSize>());
}

TEST(ValidatedSearch, FileMethodFindsBmpFilesOfEveryHeaderKindAndKeepsTheirBytes) {
    // A V5 32-bit file at the first byte, a core-header file in the middle, and one that ends at
    // the source's last byte; between them, "BM" with lying sizes.
    const Bytes v5 = testsupport::bmpFile({.size = 124, .width = 7, .height = 5, .bitCount = 32},
                                          testsupport::pixelBytes(140));
    const Bytes core = testsupport::bmpFile({.size = 12, .width = 4, .height = 4, .bitCount = 8},
                                            testsupport::pixelBytes(16));
    const Bytes info = testsupport::bmpFile({.size = 40, .width = 3, .height = 2, .bitCount = 24},
                                            testsupport::pixelBytes(24));
    Bytes source = samples::filler(20'000, 3);
    put(source, 0, v5);
    put(source, 5'000, core);
    put(source, 9'000, samples::fileHeaderBytes(1078));  // a plausible size, but no DIB behind it
    put(source, source.size() - info.size(), info);
    TempFolder dir;
    SearchRun run;
    testsupport::runSearchOver(dir, source, validated(SearchMethod::FileHeader), run);
    ASSERT_FALSE(run.failure);
    ASSERT_EQ(run.host.images.size(), 3u);
    const struct {
        std::size_t offset;
        const Bytes& bytes;
        std::int32_t header;
    } expected[] = {{0, v5, 124}, {5'000, core, 12}, {source.size() - info.size(), info, 40}};
    for (std::size_t i = 0; i < 3; ++i) {
        const FoundImage& image = run.host.images[i];
        EXPECT_EQ(image.offset(), static_cast<std::int64_t>(expected[i].offset));
        EXPECT_EQ(image.kind, ImageKind::File);
        EXPECT_EQ(image.extent, static_cast<std::int64_t>(expected[i].bytes.size()));
        EXPECT_EQ(image.headerSize, expected[i].header);
        EXPECT_EQ(run.host.shown[i].workFile, expected[i].bytes) << "the work file is the file's own bytes";
    }
    EXPECT_EQ(run.host.images[1].width, 4);
    EXPECT_EQ(run.host.images[1].bitCount, 8);
}

TEST(ValidatedSearch, InfoMethodWritesABitmapBehindAMadeHeaderOfItsLength) {
    // A V5 32-bit bitmap with biSizeImage 0, the case the plain method never finds.
    const DibFields fields{.size = 124, .width = 6, .height = 4, .bitCount = 32};
    const Bytes dib = testsupport::dibImage(fields, testsupport::pixelBytes(96));
    Bytes source = samples::filler(8'000, 5);
    put(source, 3'000, dib);
    TempFolder dir;
    SearchRun run;
    testsupport::runSearchOver(dir, source, validated(SearchMethod::InfoHeader), run);
    ASSERT_EQ(run.host.images.size(), 1u);
    const FoundImage& image = run.host.images[0];
    EXPECT_EQ(image.kind, ImageKind::Bitmap);
    EXPECT_EQ(image.extent, static_cast<std::int64_t>(dib.size()));
    const Bytes& work = run.host.shown[0].workFile;
    ASSERT_EQ(work.size(), 14 + dib.size());
    EXPECT_EQ(fileHeaderOf(work).bfSize, static_cast<std::int32_t>(work.size()));
    EXPECT_EQ(fileHeaderOf(work).bfOffBits, 14 + 124);
    EXPECT_EQ(Bytes(work.begin() + 14, work.end()), dib);
    EXPECT_EQ(image.header.biHeight, 4);
}

TEST(ValidatedSearch, AnIconIsWrittenWholeAsAOnePictureIcoFile) {
    // A 4-bit 16 x 16 icon: header of height 32, 16 colours, 128 colour bytes, 64 mask bytes.
    const DibFields fields{.size = 40, .width = 16, .height = 32, .bitCount = 4};
    const Bytes colour = testsupport::pixelBytes(128);
    Bytes mask(64, 0xFF);
    Bytes pixels = colour;
    pixels.insert(pixels.end(), mask.begin(), mask.end());
    const Bytes icon = testsupport::dibImage(fields, pixels);
    Bytes source = samples::filler(6'000, 7);
    put(source, 1'000, icon);
    TempFolder dir;
    SearchRun run;
    testsupport::runSearchOver(dir, source, validated(SearchMethod::InfoHeader), run);
    ASSERT_EQ(run.host.images.size(), 1u);
    const FoundImage& image = run.host.images[0];
    EXPECT_EQ(image.kind, ImageKind::Icon);
    EXPECT_EQ(image.offset(), 1'000) << "the listing's offset stays the DIB's";
    EXPECT_EQ(image.height, 16);
    EXPECT_EQ(image.extent, static_cast<std::int64_t>(icon.size())) << "the extent counts the AND mask";
    const Bytes& work = run.host.shown[0].workFile;
    // ICONDIR: reserved 0, type 1, one picture; the entry: 16 x 16, 16 colours, reserved, 1 plane,
    // 4 bits, the DIB's length, the DIB at 22.
    const std::uint32_t length = static_cast<std::uint32_t>(icon.size());
    const Bytes directory{0,
                          0,
                          1,
                          0,
                          1,
                          0,
                          16,
                          16,
                          16,
                          0,
                          1,
                          0,
                          4,
                          0,
                          static_cast<std::uint8_t>(length & 0xFF),
                          static_cast<std::uint8_t>(length >> 8),
                          0,
                          0,
                          22,
                          0,
                          0,
                          0};
    ASSERT_EQ(work.size(), 22 + icon.size());
    EXPECT_EQ(Bytes(work.begin(), work.begin() + 22), directory);
    EXPECT_EQ(Bytes(work.begin() + 22, work.end()), icon) << "the DIB unchanged, with its mask";
    EXPECT_EQ(run.host.images.back().header.biHeight, 16) << "the viewer sizes itself at the real height";
}

TEST(ValidatedSearch, AnIconWhoseColourEndsWhereAnotherImageStartsHasNoAndMask) {
    // A 32-bit 8 x 8 icon (256 colour bytes; its mask would be 32) directly followed by a bitmap.
    const Bytes icon = testsupport::dibImage({.size = 40, .width = 8, .height = 16, .bitCount = 32},
                                             testsupport::pixelBytes(256));
    const Bytes next = testsupport::dibImage({.size = 40, .width = 4, .height = 4, .bitCount = 24},
                                             testsupport::pixelBytes(48));
    Bytes source = samples::filler(4'000, 9);
    put(source, 500, icon);
    put(source, 500 + icon.size(), next);
    TempFolder dir;
    SearchRun run;
    run.host.extracts = false;
    testsupport::runSearchOver(dir, source, validated(SearchMethod::InfoHeader), run);
    ASSERT_EQ(run.host.images.size(), 2u);
    EXPECT_EQ(run.host.images[0].kind, ImageKind::Icon);
    EXPECT_EQ(run.host.images[0].extent, static_cast<std::int64_t>(icon.size()));
    EXPECT_EQ(run.host.images[1].offset(), static_cast<std::int64_t>(500 + icon.size()));
}

TEST(ValidatedSearch, FindsNothingInLookalikesThePlainMethodsAccept) {
    // Headers the plain tests take: "BM" with a plausible size, and a 40 with a plausible image size.
    Bytes source = samples::filler(10'000, 11);
    put(source, 100, samples::fileHeaderBytes(2000));
    put(source, 3'000, samples::infoHeaderBytes(0, 7, 3, 500));
    TempFolder dir;
    for (const SearchMethod method : {SearchMethod::FileHeader, SearchMethod::InfoHeader}) {
        SearchRun plain;
        testsupport::runSearchOver(dir, source, method, plain);
        EXPECT_EQ(plain.host.images.size(), 1u);
        SearchRun checked;
        testsupport::runSearchOver(dir, source, validated(method), checked);
        EXPECT_TRUE(checked.host.images.empty());
    }
}

}  // namespace
}  // namespace engine
