// imsift-scan --out ended by SIGINT, SIGTERM, SIGHUP or SIGPIPE half-way: the images written so
// far are whole, no temporary file or work folder is left, and the program ends by the signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "cli/console.h"
#include "platform/cleanup_on_signals.h"
#include "platform/new_file.h"
#include "samples/bmp_maker.h"
#include "tests/cli/scan_fixture.h"
#include "tests/platform/work_folder_fixture.h"
#include "tests/support/temp_folder.h"

namespace cli {
namespace {

using testsupport::folderEntries;
namespace fs = std::filesystem;

// Starts imsift-scan --out `out` on `source` with its output into a pipe that is never read, so
// that it cannot finish: once the pipe is full it waits for a reader.
pid_t startScan(const testsupport::WorkBases& bases, const std::string& out, const std::string& source) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    ::fcntl(pipeFds[0], F_SETPIPE_SZ, 4096);
    const pid_t pid = ::fork();
    if (pid == 0) {
        bases.useInThisProcess();
        ::dup2(pipeFds[1], STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::close(pipeFds[0]);
        ::execl(IMSIFT_SCAN_PATH, "imsift-scan", "--out", out.c_str(), source.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The read end stays open (and unread) until the test's process ends.
    return pid;
}

std::size_t finishedImages(const fs::path& out) {
    const std::vector<std::string> names = folderEntries(out.string());
    return static_cast<std::size_t>(
        std::count_if(names.begin(), names.end(), [](const std::string& name) { return name[0] != '.'; }));
}

class ScanEndedBySignal : public ::testing::TestWithParam<int> {};

TEST_P(ScanEndedBySignal, LeavesOnlyWholeImages) {
    const int signal = GetParam();
    const testsupport::WorkBases bases;
    testsupport::TempFolder dir;
    const samples::Bytes image = samples::makeBmpFile(1, 1, 24);
    samples::Bytes source;
    // Far more listing lines than the pipe holds.
    for (int i = 0; i < 2000; ++i) samples::append(source, image);
    const std::string sourcePath = dir.write("many.bin", source);
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);

    const pid_t pid = startScan(bases, out.string(), sourcePath);
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (finishedImages(out) < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "imsift-scan ended before the signal";
    ::kill(pid, signal);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);

    const std::vector<std::string> written = folderEntries(out.string());
    EXPECT_GE(written.size(), 3u);
    for (const std::string& name : written) {
        EXPECT_NE(name[0], '.') << "temporary file left: " << name;
        EXPECT_EQ(testsupport::readAll((out / name).string()), image) << name;
    }
    EXPECT_EQ(folderEntries(bases.runtime()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, ScanEndedBySignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Where the file system has no unnamed files, every file being written has a hidden name: an
// ending signal removes them all, whichever thread takes it and however many threads write.
class ScanWithoutUnnamedFiles : public ::testing::TestWithParam<int> {};

TEST_P(ScanWithoutUnnamedFiles, LeavesNoHiddenNameOnASignal) {
    const int signal = GetParam();
    const testsupport::WorkBases bases;
    testsupport::TempFolder dir;
    const std::string sourcePath = dir.write("many.bin", manyImages(3000, 12 << 20));
    const fs::path out = dir.path() / "out";
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::fcntl(pipeFds[0], F_SETPIPE_SZ, 4096);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "fork: " << std::strerror(errno);
    if (pid == 0) {
        bases.useInThisProcess();
        ::close(pipeFds[0]);
        platform::installCleanupOnSignals();
        platform::setDefaultTemporaryName(platform::TemporaryName::Short);
        const int outFd = pipeFds[1];
        const CommandStreams streams{[outFd](std::string_view text) {
                                         // Blocks once the pipe is full: nobody reads it. Nothing
                                         // but the signal ends the scan: a write the system cut
                                         // short goes on, and one that fails waits for the signal.
                                         while (!text.empty()) {
                                             const ssize_t put = ::write(outFd, text.data(), text.size());
                                             if (put < 0 && errno == EINTR) continue;
                                             if (put <= 0)
                                                 for (;;) ::pause();
                                             text.remove_prefix(static_cast<std::size_t>(put));
                                         }
                                     },
                                     [](std::string_view) {}, ProgressBar::Hidden};
        ::_exit(scanWith({"-j", "8", "-o", out.string(), sourcePath}, streams));
    }
    ::close(pipeFds[1]);
    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ended == 0 && folderEntries(out.string()).size() < 40 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ended = ::waitpid(pid, &status, WNOHANG);
    }
    // Let the threads ahead of their turn fill up their files.
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (ended == 0) ended = ::waitpid(pid, &status, WNOHANG);
    ASSERT_EQ(ended, 0) << "the scan ended before the signal: "
                        << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                : "status " + std::to_string(WEXITSTATUS(status)));
    ::kill(pid, signal);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    const std::vector<std::string> written = folderEntries(out.string());
    EXPECT_GE(written.size(), 40u);
    for (const std::string& name : written) EXPECT_NE(name[0], '.') << "temporary file left: " << name;
    EXPECT_EQ(folderEntries(bases.runtime()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, ScanWithoutUnnamedFiles,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// A file-size limit (ulimit -f) is a write error: status 1 with the system's words, and the lines
// of the images saved before it, not an ending by SIGXFSZ.
TEST(ScanUnderFileSizeLimit, ReportsTheFailureAndListsWhatWasSaved) {
    const testsupport::WorkBases bases;
    testsupport::TempFolder dir;
    const samples::Bytes image = samples::makeBmpFile(8, 8, 24);
    samples::Bytes source;
    for (int i = 0; i < 5; ++i) samples::append(source, image);
    // Past the limit below; the listing stays well under it.
    samples::append(source, samples::makeBmpFile(64, 64, 24));
    for (int i = 0; i < 5; ++i) samples::append(source, image);
    const std::string sourcePath = dir.write("sample.bin", source);
    const fs::path out = dir.path() / "out";
    const std::string listing = (dir.path() / "listing").string();
    const std::string errors = (dir.path() / "errors").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        bases.useInThisProcess();
        ::dup2(::open(listing.c_str(), O_WRONLY | O_CREAT, 0600), STDOUT_FILENO);
        ::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT, 0600), STDERR_FILENO);
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{4096, RLIM_INFINITY};  // ulimit -f 4
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::execl(IMSIFT_SCAN_PATH, "imsift-scan", "-q", "-o", out.c_str(), sourcePath.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const samples::Bytes err = testsupport::readAll(errors);
    EXPECT_NE(std::string(err.begin(), err.end()).find("File too large"), std::string::npos);
    const std::vector<std::string> saved = folderEntries(out.string());
    EXPECT_EQ(saved.size(), 5u);
    for (const std::string& name : saved) EXPECT_NE(name[0], '.') << "temporary file left: " << name;
    const samples::Bytes lines = testsupport::readAll(listing);
    EXPECT_EQ(static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')), saved.size());
    EXPECT_EQ(folderEntries(bases.runtime()), std::vector<std::string>{});
}

}  // namespace
}  // namespace cli
