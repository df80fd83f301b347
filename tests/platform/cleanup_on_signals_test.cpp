// An ending by SIGINT, SIGTERM, SIGHUP or SIGPIPE removes the work folder, its work file and any
// temporary copy, and the program still ends by that signal.
#include "platform/cleanup_on_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "platform/file_services.h"
#include "platform/new_file.h"
#include "platform/work_directory.h"
#include "tests/platform/work_folder_fixture.h"

namespace platform {
namespace {

using testsupport::folderEntries;
using testsupport::PausedChild;
using testsupport::WorkBases;

// Checks what a process leaves on disk when a signal ends it. The work is done in a child, because
// the ending signal would otherwise take the test program with it: the child points the base
// folders at fresh ones, installs the handlers, makes its files, and the parent then reads the
// wait status and lists the folders. The base folders must be set before the handlers are
// installed, since that step also sweeps them for folders of dead instances.
class CleanupOnSignal : public ::testing::TestWithParam<int> {};

TEST_P(CleanupOnSignal, LeavesNothingBehindAndEndsByTheSignal) {
    const int signal = GetParam();
    const WorkBases bases;
    testsupport::TempFolder out;
    PausedChild child([&] {
        bases.useInThisProcess();
        installCleanupOnSignals();
        createInWorkDirectory("imsift.tmp").writeAt(1, std::vector<std::uint8_t>(100, 7));
        // A copy caught half-way, where the file system has no unnamed files: its hidden name
        // exists, the target does not yet.
        const auto* folder = new OutputFolder(OutputFolder::open(out.path().string(), CreateFolder::Never));
        // Never deleted, so the half-made copy outlives this lambda; a NewFile that is dropped
        // takes its hidden name with it, and nothing would be left for the signal to clean.
        new NewFile(
            NewFile::create(*folder, (out.path() / "picture BMP01.bmp").string(), TemporaryName::Short));
    });
    // One entry is the work folder, the other the hidden name. Without these two checks the empty
    // lists at the end would also pass for a child that made nothing.
    ASSERT_EQ(folderEntries(bases.runtime()).size(), 1u);
    ASSERT_EQ(folderEntries(out.path().string()).size(), 1u);
    const int status = child.endBy(signal);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(folderEntries(bases.runtime()), std::vector<std::string>{});
    EXPECT_EQ(folderEntries(out.path().string()), std::vector<std::string>{});
}

// sigabbrev_np gives the name without its prefix, so the case for SIGINT ends in "INT".
INSTANTIATE_TEST_SUITE_P(Signals, CleanupOnSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(CleanupOnSignals, AFinishedCopyIsKept) {
    const WorkBases bases;
    testsupport::TempFolder out;
    const std::string source = out.write("source", {1, 2, 3});
    PausedChild child([&] {
        bases.useInThisProcess();
        installCleanupOnSignals();
        copyFile(source, (out.path() / "kept.bmp").string(), Overwrite::Never);
    });
    child.endBy(SIGTERM);
    EXPECT_EQ(folderEntries(out.path().string()), (std::vector<std::string>{"kept.bmp", "source"}));
}

TEST(CleanupOnSignals, ASignalWhileMakingAFileWaitsUntilItIsHeld) {
    const WorkBases bases;
    const int status = testsupport::runInChild([&] {
        bases.useInThisProcess();
        installCleanupOnSignals();
        {
            // Holds signals back until the closing brace below, so the SIGTERM raised next is
            // taken there, before the return is reached.
            const EndingSignalsDeferred deferred;
            ::raise(SIGTERM);
            // Still running: the file is made and held before the signal is taken.
            createInWorkDirectory("imsift.tmp").close();
            // Written beside the base folders, not in the work folder, so the cleanup does not
            // remove this proof that the code went on after the raise.
            std::ofstream(bases.root() + "/ran") << "yes";
        }
        // Reached only if the held signal was lost; the child then exits normally and WIFSIGNALED
        // fails.
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(std::filesystem::exists(bases.root() + "/ran"));
    EXPECT_EQ(folderEntries(bases.runtime()), std::vector<std::string>{});
}

TEST(CleanupOnSignals, ASignalIgnoredAtStartStaysIgnored) {
    const int status = testsupport::runInChild([] {
        ::signal(SIGHUP, SIG_IGN);
        // Must come after SIGHUP is set to be ignored, as nohup does for the programs it starts. A
        // handler put in here regardless would let the next raise end the child.
        installCleanupOnSignals();
        ::raise(SIGHUP);
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(CleanupOnSignals, AFileSizeLimitIsAWriteErrorNotAnEnding) {
    const WorkBases bases;
    testsupport::TempFolder out;
    const std::string big = out.write("big", std::vector<std::uint8_t>(4096, 1));
    const int status = testsupport::runInChild([&] {
        bases.useInThisProcess();
        ::signal(SIGXFSZ, SIG_DFL);
        installCleanupOnSignals();
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered. The 4096-byte source crosses 512 bytes, where the system
        // sends SIGXFSZ, which by default ends the process; only if that signal is dealt with does
        // the write fail with an error instead.
        limit.rlim_cur = 512;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            copyFile(big, (out.path() / "copy").string(), Overwrite::Never);
        } catch (const FileError& error) {
            // Exit codes: 0 for the expected reason, 2 for another reason, 1 if the copy went
            // through.
            return error.reason() == "File too large" ? 0 : 2;
        }
        return 1;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(folderEntries(out.path().string()), std::vector<std::string>{"big"});
}

}  // namespace
}  // namespace platform
