// Hostile layouts that make many candidates walk the same long stretch of the source: heads that
// each announce a PNG chunk running to the end, BMP files that each point at one shared RLE tail.
// The work over all candidates stays a small multiple of the source, and a stop is honoured in
// the middle of one candidate's walk.
#include <gtest/gtest.h>

#include "engine/header_rule.h"
#include "engine/png_rule.h"
#include "samples/hostile_shapes.h"
#include "tests/support/memory_source.h"
#include "tests/support/search_fixture.h"
#include "windows/status_texts/search_messages.h"

namespace engine {
namespace {

using testsupport::Bytes;
using testsupport::MemorySource;

TEST(WalkBounds, ManyCandidatesOverOneLongStretchCostAFewReadsOfTheSource) {
    // Before, the PNG heads read the tail once each, and every BMP file walked the shared tail.
    struct Case {
        const char* what;
        Bytes source;
        std::int64_t step;  // candidates: every multiple of step
        bool png;
    };
    const Case cases[] = {
        {"2000 PNG heads over a 40 KB tail", samples::pngHeads(2000, 40'000), 41, true},
        {"300 BMP files over one 66 KB RLE tail", samples::sharedRleTail(300, 256), 158, false},
    };
    for (const auto& c : cases) {
        const MemorySource source(c.source);
        std::int64_t extents = 0;
        for (std::int64_t at = 0; at < source.length(); at += c.step) {
            if (c.png) {
                if (const auto png = validatePng(source, at)) extents += png->extent;
            } else if (const auto file = validateFileHeader(source, at)) {
                extents += file->extent;
            }
        }
        EXPECT_LE(source.bytesRead(), 16 * source.length()) << c.what;
        // Nor may the accepted pictures add up to many copies of the source (--out would write them).
        EXPECT_LE(extents, source.length()) << c.what;
    }
}

TEST(WalkBounds, TheLastOfTheSharingFilesIsStillTaken) {
    // Nothing lies inside the last file's bytes but its own colour table, profile and pixels.
    const Bytes source = samples::sharedRleTail(3, 64);
    EXPECT_FALSE(validateFileHeader(MemorySource(source), 0));
    EXPECT_FALSE(validateFileHeader(MemorySource(source), 158));
    const auto last = validateFileHeader(MemorySource(source), 316);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->extent, static_cast<std::int64_t>(source.size()) - 316);
}

TEST(WalkBounds, AStopIsHonouredInsideOneCandidatesWalk) {
    // One PNG head whose chunk runs 24 MiB: its CRC alone is many slices of work.
    testsupport::TempFolder dir;
    testsupport::SearchRun run;
    run.host.extracts = false;
    run.host.onYield = [&] { run.host.stop = true; };
    testsupport::runSearchOver(dir, samples::pngHeads(1, 24 << 20),
                               SearchOptions{SearchMethod::InfoHeader, Validation::On, std::nullopt}, run);
    EXPECT_FALSE(run.failure);
    EXPECT_EQ(run.host.messages.back(), mainwindow::kSearchStopped);
    // Stopped before the first block ended, that is inside the walk.
    EXPECT_TRUE(run.host.progress.empty());
}

}  // namespace
}  // namespace engine
