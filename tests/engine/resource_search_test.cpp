// What a program's resource table adds to the validated information search: bitmaps with the
// 12-byte core header are found where a bitmap resource holds exactly them, and each resource's
// size settles what an icon's or a bitmap's header alone leaves open.
#include <gtest/gtest.h>

#include "engine/bitmap_records.h"
#include "samples/pe_maker.h"
#include "tests/support/dib_builder.h"
#include "tests/support/search_fixture.h"

namespace engine {
namespace {

using samples::Bytes;
using samples::MadeResource;
using testsupport::SearchRun;
using testsupport::TempFolder;

constexpr std::uint16_t kRtBitmap = 2;
constexpr std::uint16_t kRtIcon = 3;

SearchRun& searched(const TempFolder& dir, const Bytes& source, SearchRun& run) {
    testsupport::runSearchOver(dir, source,
                               SearchOptions{SearchMethod::InfoHeader, Validation::On, std::nullopt}, run);
    return run;
}

MadeResource resource(std::uint16_t type, std::uint16_t id, Bytes data) {
    return MadeResource{{type, {}}, {id, {}}, 1033, std::move(data)};
}

TEST(ResourceSearch, CoreHeaderBitmapsAreFoundInBitmapResourcesAlone) {
    struct Core {
        int width, height, bitCount;
    };
    const Core cores[] = {{9, 5, 1}, {13, 7, 4}, {3, 2, 8}, {13, 7, 24}, {1, 1, 24}, {1, 1, 1}};
    std::vector<MadeResource> resources;
    std::vector<Bytes> dibs;
    for (std::size_t i = 0; i < std::size(cores); ++i) {
        dibs.push_back(samples::makeCoreDib(cores[i].width, cores[i].height, cores[i].bitCount));
        resources.push_back(resource(kRtBitmap, static_cast<std::uint16_t>(i + 1), dibs.back()));
    }
    // The same picture outside any resource, in the program's trailing payload: no holder.
    Bytes trailing = samples::filler(100);
    samples::append(trailing, dibs[3]);
    samples::append(trailing, samples::filler(100));
    for (const auto format : {samples::PeFormat::Pe32, samples::PeFormat::Pe32Plus}) {
        const samples::MadePe pe = samples::makePe(format, resources, trailing);
        TempFolder dir;
        SearchRun run;
        searched(dir, pe.bytes, run);
        ASSERT_FALSE(run.failure);
        ASSERT_EQ(run.host.images.size(), std::size(cores));
        for (std::size_t i = 0; i < std::size(cores); ++i) {
            SCOPED_TRACE(testing::Message() << cores[i].width << " x " << cores[i].height << ", "
                                            << cores[i].bitCount << " bits");
            const FoundImage& image = run.host.images[i];
            EXPECT_EQ(image.offset(), static_cast<std::int64_t>(pe.dataAt[i]));
            EXPECT_EQ(image.kind, ImageKind::Bitmap);
            EXPECT_EQ(image.headerSize, 12);
            EXPECT_EQ(image.width, cores[i].width);
            EXPECT_EQ(image.height, cores[i].height);
            EXPECT_EQ(image.bitCount, cores[i].bitCount);
            EXPECT_EQ(image.extent, static_cast<std::int64_t>(dibs[i].size()));
            // An ordinary BMP file with that header: a made file header, then the DIB unchanged.
            const Bytes& work = run.host.shown[i].workFile;
            ASSERT_EQ(work.size(), 14 + dibs[i].size());
            const BITMAPFILEHEADER file = readFileHeader(std::span(work).first<kFileHeaderSize>());
            EXPECT_EQ(file.bfSize, static_cast<std::int32_t>(work.size()));
            const int palette = cores[i].bitCount <= 8 ? 3 << cores[i].bitCount : 0;
            EXPECT_EQ(file.bfOffBits, 14 + 12 + palette);
            EXPECT_TRUE(std::equal(dibs[i].begin(), dibs[i].end(), work.begin() + 14));
        }
    }
}

TEST(ResourceSearch, CoreHeaderBitmapsPastTheFirstChunksAreFoundInOrderWithTheRest) {
    // Large enough to be read in place, with the bitmaps megabytes apart and an ordinary one
    // between the core ones: each is found at its place, in the order they lie.
    constexpr std::uint16_t kRtRcData = 10;
    const testsupport::DibFields tall{.width = 16, .height = 32, .bitCount = 4};
    const samples::MadePe pe =
        samples::makePe(samples::PeFormat::Pe32Plus,
                        {resource(kRtRcData, 1, Bytes(std::size_t{3} << 20, 0)),
                         resource(kRtBitmap, 1, samples::makeCoreDib(9, 5, 1)),
                         resource(kRtBitmap, 2, testsupport::dibImage(tall, testsupport::pixelBytes(256))),
                         resource(kRtRcData, 2, Bytes(std::size_t{2} << 20, 0)),
                         resource(kRtBitmap, 3, samples::makeCoreDib(3, 2, 8))});
    TempFolder dir;
    SearchRun run;
    searched(dir, pe.bytes, run);
    ASSERT_FALSE(run.failure);
    std::vector<std::pair<std::int64_t, int>> found;
    for (const FoundImage& image : run.host.images) found.emplace_back(image.offset(), image.headerSize);
    EXPECT_EQ(found,
              (std::vector<std::pair<std::int64_t, int>>{{static_cast<std::int64_t>(pe.dataAt[1]), 12},
                                                         {static_cast<std::int64_t>(pe.dataAt[2]), 40},
                                                         {static_cast<std::int64_t>(pe.dataAt[4]), 12}}));
}

TEST(ResourceSearch, RangesOfAProgramFindWhatTheWholeFinds) {
    // Each range reads the whole resource table, so a core header is confirmed in any of them.
    const samples::MadePe pe =
        samples::makePe(samples::PeFormat::Pe32Plus, {resource(kRtBitmap, 1, samples::makeCoreDib(9, 5, 1)),
                                                      resource(kRtBitmap, 2, samples::makeCoreDib(3, 3, 8))});
    const auto offsets = [&](std::optional<ScanRange> range) {
        TempFolder dir;
        SearchRun run;
        testsupport::runSearchOver(dir, pe.bytes,
                                   SearchOptions{SearchMethod::InfoHeader, Validation::On, range}, run);
        std::vector<std::int64_t> found;
        for (const FoundImage& image : run.host.images) found.push_back(image.offset());
        return found;
    };
    const std::vector<std::int64_t> whole = offsets(std::nullopt);
    ASSERT_EQ(whole, (std::vector<std::int64_t>{static_cast<std::int64_t>(pe.dataAt[0]),
                                                static_cast<std::int64_t>(pe.dataAt[1])}));
    const auto length = static_cast<std::int64_t>(pe.bytes.size());
    for (const std::int64_t cut : {whole[0], whole[0] + 1, whole[1], whole[1] + 1}) {
        std::vector<std::int64_t> joined = offsets(ScanRange{0, cut});
        const std::vector<std::int64_t> rest = offsets(ScanRange{cut, length - cut});
        joined.insert(joined.end(), rest.begin(), rest.end());
        EXPECT_EQ(joined, whole) << "cut at offset " << cut;
    }
}

TEST(ResourceSearch, AResourcesSizeSettlesAnIconsMaskAndABitmapsKind) {
    // A 4-bit 16 x 32 bitmap with biSizeImage 0, which alone looks like an icon of double height;
    // then a 32-bit 16 x 16 icon without an AND mask, the last resource, followed by zeros.
    Bytes icon = samples::makeIconDib(16, 16, 32);
    icon.resize(icon.size() - 64);
    const testsupport::DibFields tall{.width = 16, .height = 32, .bitCount = 4};
    const Bytes bitmap = testsupport::dibImage(tall, testsupport::pixelBytes(256));
    const samples::MadePe pe =
        samples::makePe(samples::PeFormat::Pe32Plus,
                        {resource(kRtBitmap, 1, bitmap), resource(kRtIcon, 1, icon)}, Bytes(200, 0));
    TempFolder dir;
    SearchRun run;
    searched(dir, pe.bytes, run);
    ASSERT_EQ(run.host.images.size(), 2u);
    const FoundImage* byOffset[2] = {};
    for (const FoundImage& image : run.host.images) {
        for (std::size_t r = 0; r < 2; ++r) {
            if (image.offset() == static_cast<std::int64_t>(pe.dataAt[r])) byOffset[r] = &image;
        }
    }
    ASSERT_TRUE(byOffset[0] && byOffset[1]);
    EXPECT_EQ(byOffset[0]->kind, ImageKind::Bitmap);
    EXPECT_EQ(byOffset[0]->height, 32);
    EXPECT_EQ(byOffset[0]->extent, static_cast<std::int64_t>(bitmap.size()));
    EXPECT_EQ(byOffset[1]->kind, ImageKind::Icon);
    EXPECT_EQ(byOffset[1]->extent, static_cast<std::int64_t>(icon.size()));
}

}  // namespace
}  // namespace engine
