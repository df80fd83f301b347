// --out over many files with many threads under a low limit of open files: every image is saved
// and the output is the same for every number of threads, because the files being written at
// once are bounded across all threads, under the limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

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

}  // namespace
}  // namespace cli
