// PNG pictures through the whole validated information search: found at every place a source can
// hold them, in the same pass as the bitmaps, and written out as their own bytes; the plain
// methods and the file method do not look for them.
#include <gtest/gtest.h>

#include "engine/bitmap_records.h"
#include "tests/support/dib_builder.h"
#include "tests/support/png_builder.h"
#include "tests/support/search_fixture.h"

namespace engine {
namespace {

using testsupport::Bytes;
using testsupport::SearchRun;
using testsupport::TempFolder;

// The range is left unset, so the whole source is searched.
SearchOptions validatedInfo() {
    return SearchOptions{SearchMethod::InfoHeader, Validation::On, std::nullopt};
}

// Overwrites bytes in place and leaves the source's size alone. The caller must see that offset
// plus length stays within the source, as nothing here checks it.
void put(Bytes& source, std::size_t offset, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), source.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Holds a reference, so the picture's bytes must live until expectPngs returns.
struct Expected {
    std::size_t offset;
    const Bytes& bytes;
};

// The pictures must be listed in the order the search hands them on. It returns void because the
// ASSERT macros need that, and a failed one leaves only this helper.
void expectPngs(const SearchRun& run, std::initializer_list<Expected> expected) {
    // The counts must match exactly, so a false find in the filler fails the test as well.
    ASSERT_EQ(run.host.images.size(), expected.size());
    std::size_t i = 0;
    for (const Expected& e : expected) {
        const FoundImage& image = run.host.images[i];
        EXPECT_EQ(image.kind, ImageKind::Png) << i;
        EXPECT_EQ(image.offset(), static_cast<std::int64_t>(e.offset)) << i;
        EXPECT_EQ(image.extent, static_cast<std::int64_t>(e.bytes.size())) << i;
        EXPECT_EQ(image.headerSize, 0) << i;
        // Guards the index below: each image must also have been shown, in the same order.
        ASSERT_LT(i, run.host.shown.size());
        EXPECT_EQ(run.host.shown[i].workFile, e.bytes) << "the work file is the PNG's own bytes, " << i;
        ++i;
    }
}

TEST(PngSearch, FindsPicturesAtTheFirstByteTheLastByteAndBackToBack) {
    const Bytes a = testsupport::pngFile({.width = 16, .height = 16});
    const Bytes b = testsupport::pngFile({.width = 3, .height = 9, .depth = 4, .colourType = 3});
    const Bytes c = testsupport::pngFile({.width = 32, .height = 8, .depth = 16, .colourType = 2});
    Bytes source = samples::filler(20'000, 3);
    put(source, 0, a);
    put(source, 7'000, b);
    // No gap after the picture before: an extent of b that is one byte too long would make the
    // search miss the signature of c.
    put(source, 7'000 + b.size(), c);
    // Ends on the source's last byte. It is the same picture as the first, and must be reported
    // again at its own offset.
    put(source, source.size() - a.size(), a);
    TempFolder dir;
    SearchRun run;
    testsupport::runSearchOver(dir, source, validatedInfo(), run);
    ASSERT_FALSE(run.failure);
    expectPngs(run, {{0, a}, {7'000, b}, {7'000 + b.size(), c}, {source.size() - a.size(), a}});
    EXPECT_EQ(run.host.images[2].width, 32);
    EXPECT_EQ(run.host.images[2].height, 8);
    // Three channels of 16 bits each.
    EXPECT_EQ(run.host.images[2].bitCount, 48);
    EXPECT_EQ(run.host.images[3].header.biWidth, 16) << "the viewer sizes itself from IHDR";
    EXPECT_EQ(run.host.images[3].header.biHeight, 16);
}

TEST(PngSearch, FindsBothPicturesOfAnIconDirectory) {
    // An icon file of two pictures: a 4-bit 16 x 16 bitmap and a 256 x 256 PNG, as Windows keeps them.
    const Bytes bitmap = testsupport::dibImage({.size = 40, .width = 16, .height = 32, .bitCount = 4},
                                               testsupport::pixelBytes(128 + 64));
    const Bytes png = testsupport::pngFile({.width = 256, .height = 256});
    // The directory's header as little-endian 16-bit values: reserved 0, type 1 for icons, and a
    // count of 2.
    Bytes ico{0, 0, 1, 0, 2, 0};
    // Appends one 16-byte directory entry. The offset counts from the start of the icon file, not
    // from the start of the source.
    const auto entry = [&ico](std::uint8_t size, std::uint16_t bitCount, std::size_t bytes,
                              std::size_t offset) {
        Bytes e(16, 0);
        e[0] = e[1] = size;
        testsupport::putU16(e, 4, 1);
        testsupport::putU16(e, 6, bitCount);
        testsupport::putU32(e, 8, static_cast<std::uint32_t>(bytes));
        testsupport::putU32(e, 12, static_cast<std::uint32_t>(offset));
        samples::append(ico, e);
    };
    // The first picture lies behind the 6-byte header and two 16-byte entries, at 38.
    const std::size_t first = 6 + 2 * 16;
    entry(16, 4, bitmap.size(), first);
    // The size field is one byte and cannot hold 256, so the format writes 0 for it.
    entry(0, 32, png.size(), first + bitmap.size());
    samples::append(ico, bitmap);
    samples::append(ico, png);
    const Bytes source = testsupport::embedded(300, ico, 500);
    TempFolder dir;
    SearchRun run;
    run.host.extracts = false;
    testsupport::runSearchOver(dir, source, validatedInfo(), run);
    // The icon file itself comes first, whole, then each of its pictures as before.
    ASSERT_EQ(run.host.images.size(), 3u);
    EXPECT_EQ(run.host.images[0].kind, ImageKind::IconFile);
    EXPECT_EQ(run.host.images[0].offset(), 300);
    EXPECT_EQ(run.host.images[0].extent, static_cast<std::int64_t>(ico.size()));
    EXPECT_EQ(run.host.images[0].members, 2);
    EXPECT_EQ(run.host.images[1].kind, ImageKind::Icon);
    // The icon file starts at 300, so its first picture is expected at 300 + 38 = 338.
    EXPECT_EQ(run.host.images[1].offset(), static_cast<std::int64_t>(300 + first));
    EXPECT_EQ(run.host.images[2].kind, ImageKind::Png);
    EXPECT_EQ(run.host.images[2].offset(), static_cast<std::int64_t>(300 + first + bitmap.size()));
    EXPECT_EQ(run.host.images[2].extent, static_cast<std::int64_t>(png.size()));
    // The directory entry has only the 0 for this width; 256 is the value in the PNG's own IHDR.
    EXPECT_EQ(run.host.images[2].width, 256);
}

TEST(PngSearch, AnIconWhoseColourEndsWhereAPngStartsHasNoAndMask) {
    // A 32-bit 8 x 8 icon (256 colour bytes; its mask would be 32) directly followed by a PNG.
    const Bytes icon = testsupport::dibImage({.size = 40, .width = 8, .height = 16, .bitCount = 32},
                                             testsupport::pixelBytes(256));
    const Bytes png = testsupport::pngFile({.width = 48, .height = 48});
    Bytes source = samples::filler(4'000, 9);
    put(source, 500, icon);
    // The PNG's signature stands exactly where the icon's AND mask would begin.
    put(source, 500 + icon.size(), png);
    TempFolder dir;
    SearchRun run;
    run.host.extracts = false;
    testsupport::runSearchOver(dir, source, validatedInfo(), run);
    ASSERT_EQ(run.host.images.size(), 2u);
    EXPECT_EQ(run.host.images[0].kind, ImageKind::Icon);
    // A mask of 8 rows, each padded to 4 bytes, would add 32 bytes to the extent and claim the
    // start of the PNG, which must be found as a picture of its own.
    EXPECT_EQ(run.host.images[0].extent, static_cast<std::int64_t>(icon.size()));
    EXPECT_EQ(run.host.images[1].kind, ImageKind::Png);
    EXPECT_EQ(run.host.images[1].offset(), static_cast<std::int64_t>(500 + icon.size()));
}

TEST(PngSearch, FindsAPictureThatRunsPastTheChunkInMemory) {
    // 200 KiB of PNG starting just before the first 1 MiB read ends: its chunks are read from the file.
    std::vector<Bytes> chunks{
        testsupport::pngChunk("IHDR", testsupport::ihdrData({.width = 300, .height = 200}))};
    // Twenty chunks of 10,000 data bytes, so the walk from chunk to chunk goes on well past the
    // boundary.
    for (int i = 0; i < 20; ++i)
        chunks.push_back(testsupport::pngChunk("IDAT", testsupport::pixelBytes(10'000)));
    chunks.push_back(testsupport::pngChunk("IEND", {}));
    const Bytes png = testsupport::pngFromChunks(chunks);
    Bytes source = samples::filler(2 << 20, 5);
    // Of the 100 bytes before the boundary, the signature takes 8, IHDR 25 and the first IDAT's
    // length and type 8. That leaves 59 of its data bytes, so the boundary falls inside that
    // chunk.
    const std::size_t at = (1 << 20) - 100;
    put(source, at, png);
    TempFolder dir;
    SearchRun run;
    testsupport::runSearchOver(dir, source, validatedInfo(), run);
    // Comparing the work file as well shows that the bytes on both sides of the boundary were
    // written out whole.
    expectPngs(run, {{at, png}});
}

TEST(PngSearch, OnlyTheValidatedInformationSearchLooksForPictures) {
    const Bytes png = testsupport::pngFile();
    const Bytes source = testsupport::embedded(100, png, 100);
    TempFolder dir;
    // The other three pairings of these two methods with validation on or off.
    const SearchOptions others[] = {{SearchMethod::InfoHeader, Validation::Off, std::nullopt},
                                    {SearchMethod::FileHeader, Validation::Off, std::nullopt},
                                    {SearchMethod::FileHeader, Validation::On, std::nullopt}};
    for (const SearchOptions& options : others) {
        // A fresh run for each set of options, so one search's finds cannot be counted against the
        // next.
        SearchRun run;
        testsupport::runSearchOver(dir, source, options, run);
        // Empty means that no bitmap was reported either, neither in the filler nor inside the
        // PNG.
        EXPECT_TRUE(run.host.images.empty());
    }
}

}  // namespace
}  // namespace engine
