// The built program behind a pipe whose reader leaves early: ended by SIGPIPE as any filter is,
// or, when SIGPIPE is ignored, stopped at once with one line and exit status 1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/cli/scan_fixture.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace cli {
namespace {

struct Ended {
    int status = 0;
    std::string err;
};

// Runs imsift-scan on `source` with its output into a pipe of which 100 bytes are read before
// the reading end is closed.
Ended runBehindAShortReader(const std::string& source) {
    int out[2], err[2];
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    for (const int fd : {out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::string program = IMSIFT_SCAN_PATH;
    std::vector<std::string> args = {program, "-q", "-j", "1", source};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    char buffer[100];
    EXPECT_GT(::read(out[0], buffer, sizeof buffer), 0);
    ::close(out[0]);
    Ended ended;
    for (ssize_t got; (got = ::read(err[0], buffer, sizeof buffer)) > 0;)
        ended.err.append(buffer, static_cast<std::size_t>(got));
    ::close(err[0]);
    EXPECT_EQ(::waitpid(pid, &ended.status, 0), pid);
    return ended;
}

TEST(ScanProgram, AReaderThatLeavesEndsTheProgramAsAFilter) {
    testsupport::TempFolder dir;
    // Many more lines than a pipe holds.
    const std::string source = dir.write("many.bin", manyImages(12000, 12'000'000));
    const Ended killed = runBehindAShortReader(source);
    EXPECT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGPIPE) << killed.status;
    EXPECT_TRUE(killed.err.empty()) << killed.err;

    // An ignored SIGPIPE is inherited, and the write error is told instead.
    void (*old)(int) = ::signal(SIGPIPE, SIG_IGN);
    const Ended told = runBehindAShortReader(source);
    ::signal(SIGPIPE, old);
    EXPECT_TRUE(WIFEXITED(told.status) && WEXITSTATUS(told.status) == kExitFailed) << told.status;
    EXPECT_EQ(told.err, "imsift-scan: cannot write standard output: Broken pipe\n");
}

}  // namespace
}  // namespace cli
