// --out over many files with many threads under a low limit of open files: every image is saved
// and the output is the same for every number of threads, because the files being written at
// once are bounded across all threads, under the limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tests/cli/scan_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace cli {
namespace {

using testsupport::TempFolder;
namespace fs = std::filesystem;

TEST(ScanDescriptors, ManyFilesUnderALowLimitGiveTheSameOutputForEveryJobs) {
    TempFolder dir;
    const std::string tree = (dir.path() / "tree").string();
    fs::create_directories(tree);
    // Each file has its images spread out, so a thread ahead of its turn holds several.
    for (int i = 0; i < 120; ++i) {
        dir.write("tree/f" + std::to_string(1000 + i), manyImages(6, 4000));
    }
    const std::vector<int> jobs = {1, 3, 8, 64};
    for (const int j : jobs) {
        const std::string out = (dir.path() / ("out" + std::to_string(j))).string();
        const std::string listing = (dir.path() / ("listing" + std::to_string(j))).string();
        const int status = testsupport::runInChild([&] {
            // Hard as well as soft, so the program cannot raise it.
            const rlimit low{64, 64};
            if (::setrlimit(RLIMIT_NOFILE, &low) != 0) return 90;
            const Outcome o = scan({"-q", "-r", "-j", std::to_string(j), "-o", out, tree});
            std::ofstream(listing) << o.status << "\n" << o.err << o.out;
            return 0;
        });
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::map<int, std::string> listings;
    for (const int j : jobs) {
        std::ifstream in(dir.path() / ("listing" + std::to_string(j)));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The listing names the folder it saved in; the same apart from that.
        const std::string out = (dir.path() / ("out" + std::to_string(j))).string();
        for (std::size_t at = text.find(out); at != std::string::npos; at = text.find(out, at)) {
            text.replace(at, out.size(), "OUT");
        }
        listings[j] = text;
        EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 720) << "-j " << j;
    }
    EXPECT_EQ(listings[1].rfind("0\n", 0), 0u) << listings[1].substr(0, 200);
    for (const int j : jobs) EXPECT_EQ(listings[j], listings[1]) << "-j " << j;
}

// Long sources are cut into parts that wait in a queue; short ones are taken a few at a time. A
// thread ahead of its turn waits for files once the budget is spent, so the part in turn must never
// be left queued behind such a thread: that stops the whole run.
TEST(ScanDescriptors, PartsOfLongSourcesAmongShortOnesNeverWaitBehindThreadsAhead) {
    TempFolder dir;
    std::vector<std::string> args = {"-q", "-j", "3"};
    const auto longSource = manyImages(600, 6 << 20);
    const auto shortSource = manyImages(40, 20000);
    for (int i = 0; i < 6; ++i) {
        args.push_back(dir.write("long" + std::to_string(i), longSource));
        for (int k = 0; k < 6; ++k)
            args.push_back(dir.write("short" + std::to_string(i * 10 + k), shortSource));
    }
    for (int round = 0; round < 3; ++round) {
        const std::string out = (dir.path() / ("out" + std::to_string(round))).string();
        std::vector<std::string> run = args;
        run.insert(run.begin() + 3, {"-o", out});
        const int status = testsupport::runInChild([&] {
            // A run that stops for good ends here, rather than the test never ending.
            ::alarm(60);
            const rlimit low{64, 64};
            if (::setrlimit(RLIMIT_NOFILE, &low) != 0) return 90;
            return scan(run).status;
        });
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ": " << status;
        EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 6 * (600 + 6 * 40)) << "round " << round;
    }
}

}  // namespace
}  // namespace cli
