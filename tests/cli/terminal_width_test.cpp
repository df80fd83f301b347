// The progress bar fits the terminal: as wide as its line allows (never into the last column, where
// a terminal may wrap), read again after the terminal is resized, and wiped whole at the end. Checked
// on the console with a width the test sets, and on the built program in a real pseudo-terminal.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "cli/console.h"
#include "platform/terminal.h"
#include "samples/bmp_maker.h"
#include "tests/support/temp_folder.h"

namespace cli {
namespace {

// The pieces of what was written between carriage returns: each is what one drawing left on the line.
std::vector<std::string> drawnPieces(const std::string& written) {
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : written) {
        if (c == '\r') {
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

TEST(ProgressBarWidth, EveryDrawingFitsTheTerminalItIsDrawnOn) {
    struct Case {
        int columns;
        std::size_t widest;  // the longest line the bar may draw
    };
    const Case cases[] = {
        {0, 47},                                       // not known: the whole bar, as always
        {200, 47},                                     // wide: the whole bar, no wider
        {80, 47},  {30, 29}, {10, 9}, {8, 4}, {6, 4},  // the number alone
        {3, 0},                                        // nothing at all
    };
    for (const Case& c : cases) {
        std::string err;
        const CommandStreams streams{[](std::string_view) {}, [&](std::string_view text) { err += text; },
                                     ProgressBar::Shown, [&] { return c.columns; }};
        Console console(streams, ProgressBar::Shown);
        console.setTotal(100);
        for (int i = 0; i < 100; ++i) console.advance(1);
        console.finish();
        std::size_t widest = 0;
        for (const std::string& piece : drawnPieces(err)) widest = std::max(widest, piece.size());
        EXPECT_EQ(widest, c.widest) << c.columns;
        EXPECT_EQ(err.find('\n'), std::string::npos) << c.columns;
        // Wiped: the last thing on the line is blank.
        const std::vector<std::string> pieces = drawnPieces(err);
        if (c.widest > 0) {
            ASSERT_FALSE(pieces.empty());
            EXPECT_EQ(pieces.back().find_first_not_of(' '), std::string::npos) << c.columns;
        }
    }
}

TEST(ProgressBarWidth, AResizedTerminalGetsABarOfItsNewWidthAndAWipeThatDoesNotWrap) {
    std::string err;
    int columns = 80;
    const CommandStreams streams{[](std::string_view) {}, [&](std::string_view text) { err += text; },
                                 ProgressBar::Shown, [&] { return columns; }};
    Console console(streams, ProgressBar::Shown);
    console.setTotal(100);
    console.advance(50);
    EXPECT_EQ(drawnPieces(err).back(), "[" + std::string(20, '#') + std::string(20, '.') + "] 50%");
    columns = 20;
    err.clear();
    console.message("a line between");
    console.advance(10);
    console.finish();
    // The message is a line of its own; every drawing and wipe around it fits 19 columns.
    for (const std::string& piece : drawnPieces(err)) {
        if (piece.find("imsift-scan: ") == std::string::npos) {
            EXPECT_LE(piece.size(), 19u) << piece;
        }
    }
    EXPECT_NE(err.find("\r[#######.....] 60%"), std::string::npos) << err;
}

TEST(TerminalWidth, IsReadFromTheTerminalAndAgainAfterItIsResized) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 30;
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::watchTerminalResizes();
        platform::TerminalWidth width(platform::StandardStream::Error);
        if (width.columns() != 30) ::_exit(1);
        (void)::write(STDOUT_FILENO, "ready\n", 6);
        for (int i = 0; i < 500; ++i) {
            if (width.columns() == 20) ::_exit(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::_exit(2);
    }
    char buffer[64];
    std::string seen;
    while (seen.find("ready") == std::string::npos) {
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    size.ws_col = 20;
    ASSERT_EQ(::ioctl(master, TIOCSWINSZ, &size), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(master);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not 30 columns at first; 2: the resize was not seen";
}

TEST(TerminalWidth, TheBuiltProgramsBarFitsANarrowTerminalAndIsWipedAtTheEnd) {
    testsupport::TempFolder folder;
    // Several chunks, so that the bar is drawn more than once.
    const std::string source = folder.write("big.bin", samples::Bytes(8u << 20, 0));
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 30;
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The listing goes elsewhere; the bar is drawn on the terminal, standard error.
        if (std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(98);
        ::execl(IMSIFT_SCAN_PATH, "imsift-scan", "-j", "1", source.c_str(), static_cast<char*>(nullptr));
        ::_exit(99);
    }
    std::string written;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) break;  // EIO once the child has gone
        written.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(master);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_NE(written.find('%'), std::string::npos) << "no bar was drawn";
    EXPECT_EQ(written.find('\n'), std::string::npos);
    const std::vector<std::string> pieces = drawnPieces(written);
    for (const std::string& piece : pieces) EXPECT_LE(piece.size(), 29u) << piece;
    EXPECT_EQ(pieces.back().find_first_not_of(' '), std::string::npos) << pieces.back();
}

}  // namespace
}  // namespace cli
