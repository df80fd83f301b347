// The standard streams: a listing that cannot be written stops the run at once with one line,
// and the progress bar is never inside a listing line and is gone at the end.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_error.h"
#include "tests/cli/scan_fixture.h"
#include "tests/support/temp_folder.h"

namespace cli {
namespace {

using testsupport::TempFolder;

TEST(ScanStreams, AListingThatCannotBeWrittenStopsTheRunAtOnce) {
    TempFolder dir;
    // Enough images that the listing is written long before the scan ends.
    const std::string source = dir.write("many.bin", manyImages(3000, 3'000'000));
    const std::string out = (dir.path() / "out").string();
    for (const char* jobs : {"1", "4"}) {
        std::filesystem::remove_all(out);
        std::string err;
        int writes = 0;
        const CommandStreams full{[&](std::string_view) {
                                      ++writes;
                                      throw platform::systemError(platform::FileOp::Write, "standard output",
                                                                  ENOSPC);
                                  },
                                  [&](std::string_view text) { err += text; }, ProgressBar::Hidden};
        EXPECT_EQ(scanWith({"-j", jobs, "-o", out, source}, full), kExitFailed);
        EXPECT_EQ(err, "imsift-scan: cannot write standard output: No space left on device\n");
        EXPECT_EQ(writes, 1);
        const auto saved = std::distance(std::filesystem::directory_iterator(out), {});
        EXPECT_GT(saved, 0);
        EXPECT_LT(saved, 2000) << "the scan went on after the listing failed";
    }
}

// What a terminal shown both streams would see: whether the bar is on its last line.
struct SharedTerminal {
    std::string out, err;
    bool barShown = false;
    int barsDrawn = 0;
    int linesInsideBar = 0;
    CommandStreams streams(ProgressBar bar) {
        return {[this](std::string_view text) {
                    if (barShown) ++linesInsideBar;
                    out += text;
                },
                [this](std::string_view text) {
                    err += text;
                    if (text.starts_with("\r[")) {
                        barShown = true;
                        ++barsDrawn;
                    } else if (text.starts_with("\r ")) {
                        barShown = false;
                    }
                },
                bar};
    }
};

TEST(ScanStreams, TheProgressBarIsTakenAwayBeforeEachListingWriteAndAtTheEnd) {
    TempFolder dir;
    const std::string source = dir.write("many.bin", manyImages(3000, 3'000'000));
    const Outcome plain = scan({source});
    for (const ProgressBar bar : {ProgressBar::SharesOutputTerminal, ProgressBar::Shown}) {
        SharedTerminal terminal;
        EXPECT_EQ(scanWith({source, "-j", "2"}, terminal.streams(bar)), kExitFinished);
        EXPECT_EQ(terminal.out, plain.out);
        EXPECT_GT(terminal.barsDrawn, 1);
        EXPECT_FALSE(terminal.barShown);
        EXPECT_NE(terminal.err.find("] 100%"), std::string::npos);
        if (bar == ProgressBar::SharesOutputTerminal) {
            EXPECT_EQ(terminal.linesInsideBar, 0);
        }
    }
    SharedTerminal quiet;
    EXPECT_EQ(scanWith({"-q", source}, quiet.streams(ProgressBar::SharesOutputTerminal)), kExitFinished);
    EXPECT_EQ(quiet.out, plain.out);
    EXPECT_TRUE(quiet.err.empty());
}

}  // namespace
}  // namespace cli
