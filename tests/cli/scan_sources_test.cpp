// Sources that are not plain files of a known size: standard input (a pipe, or a file behind it),
// a /proc file that says it is empty, a block device. Each is scanned whole, never listed as empty.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/source_file.h"
#include "tests/cli/scan_fixture.h"
#include "tests/platform/work_folder_fixture.h"
#include "tests/support/temp_folder.h"

namespace cli {
namespace {

using testsupport::TempFolder;
namespace fs = std::filesystem;

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

std::string text(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the built imsift-scan with `args`, standard input from the file `input` (or, with
// `piped`, those bytes written into a pipe), the work folder's bases at `bases` and the
// environment `extra` added; `fileLimit` is its RLIMIT_FSIZE, 0 for none.
Ran runProgram(const testsupport::WorkBases& bases, const std::vector<std::string>& args,
               const std::string& input, bool piped, rlim_t fileLimit = 0,
               const std::vector<std::string>& extra = {}) {
    TempFolder streams;
    const std::string out = (streams.path() / "out").string();
    const std::string err = (streams.path() / "err").string();
    int pipeFds[2] = {-1, -1};
    if (piped && ::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        bases.useInThisProcess();
        if (piped) {
            ::dup2(pipeFds[0], STDIN_FILENO);
            ::close(pipeFds[1]);
        } else {
            ::dup2(::open(input.c_str(), O_RDONLY), STDIN_FILENO);
        }
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT, 0600), STDOUT_FILENO);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT, 0600), STDERR_FILENO);
        if (fileLimit != 0) {
            const rlimit limit{fileLimit, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<std::string> all = {IMSIFT_SCAN_PATH, "-q"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = extra;
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "TMPDIR", "ASAN_OPTIONS",
                                 "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
        }
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        ::execve(IMSIFT_SCAN_PATH, argv.data(), envp.data());
        ::_exit(127);
    }
    if (piped) {
        ::close(pipeFds[0]);
        // Written in pieces, as a producer at the other end of a pipe would.
        const std::string bytes = text(input);
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t put =
                ::write(pipeFds[1], bytes.data() + at, std::min<std::size_t>(4096, bytes.size() - at));
            if (put <= 0) break;
            at += static_cast<std::size_t>(put);
        }
        ::close(pipeFds[1]);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + status, text(out), text(err)};
}

TEST(ScanSources, StandardInputIsScannedWholeFromAPipeOrAFile) {
    const testsupport::WorkBases bases;
    TempFolder dir;
    const std::string source = dir.write("app.bin", twoImagesAndADib());
    const Outcome expected = scan({"-m", "info", source});
    ASSERT_EQ(expected.status, 0);
    ASSERT_FALSE(expected.out.empty());
    for (const bool piped : {true, false}) {
        const Ran ran = runProgram(bases, {"-m", "info", "-"}, source, piped);
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(ran.out, expected.out) << (piped ? "pipe" : "file");
        EXPECT_EQ(ran.err, "");
    }
    // The copy of the pipe is unnamed: nothing of it stays in the work folder's base.
    EXPECT_EQ(testsupport::folderEntries(bases.runtime()), std::vector<std::string>{});
}

TEST(ScanSources, APipeThatCannotBeKeptIsRefusedWithTheReason) {
    const testsupport::WorkBases bases;
    TempFolder dir;
    const std::string source = dir.write("app.bin", twoImagesAndADib());
    const Ran ran = runProgram(bases, {"-"}, source, true, 4096);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, "imsift-scan: cannot read -: cannot keep a copy in the work folder: File too large\n");
}

// A /proc file says it is empty and gives its bytes when read: the program's own environment,
// made of an image's bytes (the kernel puts each string and its ending zero there in turn).
TEST(ScanSources, AFileThatSaysItIsEmptyIsReadToItsEnd) {
    const testsupport::WorkBases bases;
    const samples::Bytes image = samples::makeBmpFile(2, 2, 24);
    std::vector<std::string> environment(1);
    for (const std::uint8_t byte : image) {
        if (byte == 0) {
            environment.emplace_back();
        } else {
            environment.back().push_back(static_cast<char>(byte));
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat("/proc/self/environ", &st), 0);
    ASSERT_EQ(st.st_size, 0);
    const Ran ran = runProgram(bases, {"/proc/self/environ"}, "/dev/null", false, 0, environment);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "1\t" + std::to_string(image.size()) + "\t2\t2\t24\n");
}

TEST(ScanSources, ABlockDeviceIsASourceOfItsDevicesSize) {
    for (const auto& entry : fs::directory_iterator("/sys/class/block")) {
        const std::string device = "/dev/" + entry.path().filename().string();
        struct stat st {};
        if (::stat(device.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) continue;
        const int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        const std::int64_t sectors = std::stoll(text((entry.path() / "size").string()));
        EXPECT_EQ(platform::blockDeviceSize(fd, device), sectors * 512) << device;
        ::close(fd);
        if (sectors == 0) continue;
        // Scanned like a file, not refused as one that is not regular.
        const Outcome o = scan({"--range=0:65536", device});
        EXPECT_EQ(o.status, 0) << o.err;
        return;
    }
    GTEST_SKIP() << "no block device this test can open";
}

}  // namespace
}  // namespace cli
