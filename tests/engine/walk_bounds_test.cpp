// Hostile layouts that make many candidates walk the same long stretch of the source: heads that
// each announce a PNG chunk running to the end, BMP files that each point at one shared RLE tail.
// The work over all candidates stays a small multiple of the source, and a stop is honoured in
// the middle of one candidate's walk.
#include <gtest/gtest.h>

#include "engine/header_rule.h"
#include "engine/png_rule.h"
#include "tests/support/dib_builder.h"
#include "tests/support/memory_source.h"
#include "tests/support/png_builder.h"
#include "tests/support/search_fixture.h"
#include "windows/status_texts/search_messages.h"

namespace engine {
namespace {

using testsupport::Bytes;
using testsupport::MemorySource;

// `count` PNG heads of 41 bytes (signature, IHDR, the next chunk's length and type), each
// announcing one IDAT chunk that runs to the end of a `tail`-byte zero tail.
Bytes pngHeads(std::size_t count, std::size_t tail) {
    const Bytes ihdr = testsupport::pngChunk("IHDR", testsupport::ihdrData({}));
    Bytes head{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    head.insert(head.end(), ihdr.begin(), ihdr.end());
    head.insert(head.end(), {0, 0, 0, 0, 'I', 'D', 'A', 'T'});
    Bytes source;
    for (std::size_t i = 0; i < count; ++i) source.insert(source.end(), head.begin(), head.end());
    source.resize(source.size() + tail);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = i * head.size() + head.size() - 8;
        testsupport::putU32BigEndian(source, at, static_cast<std::uint32_t>(source.size() - at - 12));
    }
    return source;
}

// A valid RLE8 stream of a `side` x `side` picture: each row runs of 2 pixels, an end of line,
// and an end of bitmap after the last row.
Bytes rleRows(std::int32_t side) {
    Bytes stream;
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; x += 2) stream.insert(stream.end(), {2, 7});
        stream.insert(stream.end(), {0, 0});
    }
    stream.back() = 1;
    return stream;
}

// `count` BMP files with V5 headers whose linked profile (16 bytes after the colour table, and
// on to the pixels) lets their pixels lie far away, all pointing at one RLE tail after them:
// each file, alone, is one a reader takes.
Bytes sharedRleTail(std::size_t count, std::int32_t side) {
    const Bytes stream = rleRows(side);
    constexpr std::size_t kFileBytes = 14 + 124 + 4 + 16;
    const std::size_t tail = count * kFileBytes;
    Bytes source(tail);
    source.insert(source.end(), stream.begin(), stream.end());
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t p = i * kFileBytes;
        const auto offBits = static_cast<std::uint32_t>(tail - p);
        testsupport::DibFields f{.size = 124,
                                 .width = side,
                                 .height = side,
                                 .bitCount = 8,
                                 .compression = 1,
                                 .sizeImage = static_cast<std::uint32_t>(stream.size()),
                                 .clrUsed = 1,
                                 .colourSpace = testsupport::kLinked,
                                 .profileData = 128,
                                 .profileSize = offBits - 14 - 128};
        Bytes file{'B', 'M'};
        file.resize(14);
        testsupport::putU32(file, 2, offBits + static_cast<std::uint32_t>(stream.size()));
        testsupport::putU32(file, 10, offBits);
        const Bytes dib = testsupport::dibHeader(f);
        file.insert(file.end(), dib.begin(), dib.end());
        file.resize(kFileBytes);
        std::copy(file.begin(), file.end(), source.begin() + static_cast<std::ptrdiff_t>(p));
    }
    return source;
}

TEST(WalkBounds, ManyCandidatesOverOneLongStretchCostAFewReadsOfTheSource) {
    // Before, the PNG heads read the tail once each, and every BMP file walked the shared tail.
    struct Case {
        const char* what;
        Bytes source;
        std::int64_t step;  // candidates: every multiple of step
        bool png;
    };
    const Case cases[] = {
        {"2000 PNG heads over a 40 KB tail", pngHeads(2000, 40'000), 41, true},
        {"300 BMP files over one 66 KB RLE tail", sharedRleTail(300, 256), 158, false},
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
    const Bytes source = sharedRleTail(3, 64);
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
    testsupport::runSearchOver(dir, pngHeads(1, 24 << 20),
                               SearchOptions{SearchMethod::InfoHeader, Validation::On, std::nullopt}, run);
    EXPECT_FALSE(run.failure);
    EXPECT_EQ(run.host.messages.back(), mainwindow::kSearchStopped);
    // Stopped before the first block ended, that is inside the walk.
    EXPECT_TRUE(run.host.progress.empty());
}

}  // namespace
}  // namespace engine
