// How a search ends other than at the source's end: stopped by its host, with or without an
// image shown, and stopped by a source that shrank under it, during the scan or during a copy.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/search_fixture.h"
#include "windows/status_texts/search_messages.h"

namespace engine {
namespace {

using mainwindow::kSearchFinished;
using mainwindow::kSearchStopped;
using samples::Bytes;
using samples::fileHeaderBytes;
using samples::filler;
using samples::infoHeaderBytes;
using testsupport::placeAt;
using testsupport::SearchRun;
using testsupport::TempFolder;

Bytes threeImages() {
    Bytes source = filler(300'000, 2);
    for (const Position p : {1000, 100'000, 200'000}) {
        placeAt(source, p, fileHeaderBytes(1078));
        placeAt(source, p + 5000, infoHeaderBytes(8, 8, 8, 64));
    }
    return source;
}

TEST(SearchStop, EndsAtTheNextCheckWithTheSourceClosedAndTheWorkFileCleared) {
    struct Case {
        const char* what;
        SearchMethod method;
        int stopAtYield;  // 0: while the first image is shown; -1: first block; -2: last block
        std::size_t shown;
    };
    const Case cases[] = {
        {"while the first viewer is shown", SearchMethod::FileHeader, 0, 1},
        {"while the first viewer is shown, info method", SearchMethod::InfoHeader, 0, 1},
        {"at the first block's pause", SearchMethod::FileHeader, -1, 1},
        {"at the last block's pause", SearchMethod::FileHeader, -2, 3},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        SearchRun run;
        if (c.stopAtYield == 0) run.host.onShow = [&] { run.host.stop = true; };
        if (c.stopAtYield == -1) run.host.onYield = [&] { run.host.stop = run.host.progress.size() == 1; };
        // The file method's 300000-byte source has ten blocks; the tenth block's pause is the last.
        if (c.stopAtYield == -2) run.host.onYield = [&] { run.host.stop = run.host.progress.size() == 10; };
        testsupport::runSearchOver(dir, threeImages(), c.method, run);
        EXPECT_FALSE(run.failure) << c.what;
        EXPECT_EQ(run.host.shown.size(), c.shown) << c.what;
        EXPECT_EQ(run.host.messages.back(), kSearchStopped) << c.what;
        EXPECT_FALSE(run.state.SourceFileNo.isOpen()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(run.state.WorkPath)) << c.what;
    }
}

TEST(SearchStop, KeepsTheProgressWhereItStopped) {
    TempFolder dir;
    SearchRun run;
    run.host.onYield = [&] { run.host.stop = run.host.progress.size() == 3; };
    testsupport::runSearchOver(dir, threeImages(), SearchMethod::FileHeader, run);
    ASSERT_EQ(run.host.progress.size(), 3u);
    EXPECT_NEAR(run.host.progress.back(), 96001.0 / 300000.0 * 100.0, 1e-9);
}

TEST(ChangedSource, ASourceThatShrinksStopsTheSearchAndLeavesNoWorkFile) {
    struct Case {
        const char* what;
        SearchMethod method;
        bool duringCopy;
        std::size_t length;
        std::uintmax_t shrunkTo;
        std::optional<ScanRange> range = std::nullopt;  // a thread's part
    };
    // 3 MB is read a chunk at a time; 9 MB in place, through a mapping that the shrinking cuts
    // inside the chunk being scanned.
    const Case cases[] = {
        {"file method, during the scan", SearchMethod::FileHeader, false, 3'000'000, 2'400'000},
        {"info method, during the scan", SearchMethod::InfoHeader, false, 3'000'000, 2'400'000},
        {"file method, during a copy", SearchMethod::FileHeader, true, 3'000'000, 2'400'000},
        {"info method, during a copy", SearchMethod::InfoHeader, true, 3'000'000, 2'400'000},
        {"file method, mapped, during the scan", SearchMethod::FileHeader, false, 9'000'000, 1'500'000},
        {"info method, mapped, during the scan", SearchMethod::InfoHeader, false, 9'000'000, 1'500'000},
        {"file method, mapped, during a copy", SearchMethod::FileHeader, true, 9'000'000, 2'400'000},
        {"info method, a part mapped, during the scan", SearchMethod::InfoHeader, false, 9'000'000, 1'500'000,
         ScanRange{1'000'000, 7'000'000}},
        {"file method, a part, during the scan", SearchMethod::FileHeader, false, 9'000'000, 1'500'000,
         ScanRange{1'000'000, 7'000'000}},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        // Larger than one chunk, with a large image in the second half.
        Bytes source = filler(c.length, 8);
        placeAt(source, 10, fileHeaderBytes(1078));
        placeAt(source, 2'000'000, fileHeaderBytes(900'000));
        placeAt(source, 20, infoHeaderBytes(8, 8, 8, 64));
        placeAt(source, 2'000'100, infoHeaderBytes(600, 500, 24, 900'000));
        SearchRun run;
        const auto shrink = [&] { std::filesystem::resize_file(run.state.SourcePath, c.shrunkTo); };
        if (c.duringCopy) {
            // The source shrinks between the second image's header and the end of its copy.
            run.host.onYield = [&] {
                if (run.host.found.size() == 2 &&
                    std::filesystem::file_size(run.state.SourcePath) > c.shrunkTo)
                    shrink();
            };
        } else {
            run.host.onShow = shrink;
        }
        testsupport::runSearchOver(dir, source, SearchOptions{c.method, Validation::Off, c.range}, run);
        ASSERT_TRUE(run.failure) << c.what;
        EXPECT_EQ(run.failure->op(), platform::FileOp::Changed) << c.what;
        EXPECT_EQ(run.host.messages.back(), "読み込み中にファイルが変更されました: " + run.state.SourcePath)
            << c.what;
        EXPECT_EQ(run.host.shown.size(), 1u) << c.what << ": the cut image is never shown";
        EXPECT_FALSE(std::filesystem::exists(run.state.WorkPath)) << c.what;
    }
}

}  // namespace
}  // namespace engine
