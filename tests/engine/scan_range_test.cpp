// Ranges: the images found in consecutive ranges, put together, are the whole source's images,
// whatever the cuts: at block and chunk edges, and through a header that crosses a range's end.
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

struct Listed {
    Position candidate;
    std::int64_t extent;
    bool operator==(const Listed&) const = default;
};

std::vector<Listed> listed(const SearchRun& run) {
    std::vector<Listed> out;
    for (const auto& image : run.host.images) out.push_back({image.candidate, image.extent});
    return out;
}

// A host that lists only, as a batch scan of ranges does.
struct ListingRun : SearchRun {
    ListingRun() { host.extracts = false; }
};

std::vector<Listed> scanRange(const TempFolder& dir, const Bytes& source, SearchMethod method,
                              std::optional<ScanRange> range) {
    ListingRun run;
    testsupport::runSearchOver(dir, source, SearchOptions{method, Validation::Off, range}, run);
    EXPECT_FALSE(run.failure);
    return listed(run);
}

TEST(ScanRange, ConsecutiveRangesTogetherFindWhatTheWholeFinds) {
    // File headers at the first byte, at the last and first index of the file method's 32000-byte
    // blocks and at its chunk edges; information headers the same for 4096-byte blocks.
    const std::vector<Position> files = {1, 32001, 64002, 1'024'001, 2'048'002};
    const std::vector<Position> infos = {12'289, 20'482, 1'048'577, 2'097'154};
    Bytes source = filler(2'200'000, 4);
    for (const Position p : files) placeAt(source, p, fileHeaderBytes(1078));
    for (const Position p : infos) placeAt(source, p, infoHeaderBytes(8, 8, 8, 64));
    std::vector<std::int64_t> cuts = {32000, 4096, 1'024'000, 1'048'576, 2'097'152};
    for (const Position p : files) cuts.insert(cuts.end(), {p - 1, p, p + 5});  // at, and through, a header
    for (const Position p : infos) cuts.insert(cuts.end(), {p - 1, p, p + 5});
    TempFolder dir;
    for (const SearchMethod method : {SearchMethod::FileHeader, SearchMethod::InfoHeader}) {
        const std::vector<Listed> whole = scanRange(dir, source, method, std::nullopt);
        ASSERT_EQ(whole.size(), method == SearchMethod::FileHeader ? files.size() : infos.size());
        for (const std::int64_t cut : cuts) {
            std::vector<Listed> joined = scanRange(dir, source, method, ScanRange{0, cut});
            const std::vector<Listed> rest = scanRange(
                dir, source, method, ScanRange{cut, static_cast<std::int64_t>(source.size()) - cut});
            joined.insert(joined.end(), rest.begin(), rest.end());
            EXPECT_EQ(joined, whole) << "cut at offset " << cut;
        }
    }
}

TEST(ScanRange, OnlyCandidatesInsideTheRangeAreTestedButTheirImagesMayRunPastIt) {
    Bytes source = filler(100'000, 6);
    placeAt(source, 50'001, fileHeaderBytes(1078));  // offset 50000
    TempFolder dir;
    const struct {
        ScanRange range;
        std::size_t found;
    } cases[] = {
        {{50'000, 1}, 1},       // the range is the header's first byte alone
        {{49'000, 1'000}, 0},   // ends just before it
        {{50'001, 10'000}, 0},  // starts just after it
        {{0, 1'000'000}, 1},    // longer than the source
        {{200'000, 1'000}, 0},  // past the end
        // Near the largest position, where a sum of offset and length no longer fits: a range
        // far past the end finds nothing, one that runs to the largest position finds the rest.
        {{INT64_MAX - 1'000, 10'000}, 0},
        {{INT64_MAX, INT64_MAX}, 0},
        {{INT64_MAX, 0}, 0},
        {{40'000, INT64_MAX}, 1},
        {{INT64_MIN, INT64_MAX}, 0},  // ends before the first byte
        {{-5'000, 60'000}, 1},        // starts before it
    };
    for (const auto& c : cases) {
        const auto found = scanRange(dir, source, SearchMethod::FileHeader, c.range);
        ASSERT_EQ(found.size(), c.found) << c.range.offset << "+" << c.range.length;
        if (c.found == 1) {
            EXPECT_EQ(found[0], (Listed{50'001, 1078}));
        }
    }
}

}  // namespace
}  // namespace engine
