// Threads and ranges change nothing in what a run gives: -j N lists and saves exactly what -j 1
// does, and consecutive --range pieces put together list exactly what the whole file lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "cli/scan_plan.h"
#include "tests/cli/scan_fixture.h"
#include "tests/support/search_fixture.h"

namespace cli {
namespace {

using samples::Bytes;
using testsupport::readAll;
using testsupport::TempFolder;

// Offsets where a source of `length` bytes is cut into parts for 2, 3, 4 and 8 jobs.
std::vector<std::int64_t> partEdges(std::int64_t length) {
    std::vector<std::int64_t> edges;
    for (const int jobs : {2, 3, 4, 8}) {
        for (const engine::ScanRange& part : splitForJobs({0, length}, jobs)) {
            // An image at the edge, one ending just before it, and a header across it.
            if (part.offset > 0)
                edges.insert(edges.end(), {part.offset, part.offset - 1200, part.offset - 7});
        }
    }
    return edges;
}

struct JobsCase {
    const char* name;
    Bytes source;
    std::vector<std::string> options;
};

// Each saved file of `folder` by name, with its bytes.
std::map<std::string, Bytes> savedFiles(const std::string& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename()] = readAll(entry.path().string());
    }
    return files;
}

TEST(ScanJobs, AnyNumberOfThreadsListsAndSavesWhatOneDoes) {
    constexpr std::int64_t kLength = 5 << 20;
    // Read in place, a part's chunks also end at the page cache's 2 MiB folios.
    std::vector<std::int64_t> edges = partEdges(kLength);
    for (const std::int64_t folio : {2 << 20, 4 << 20})
        edges.insert(edges.end(), {folio, folio - 1200, folio - 7});
    const Bytes dense = manyImages(400, kLength, edges);
    const std::vector<JobsCase> cases = {
        {"file method", dense, {}},
        {"info method", dense, {"-m", "info"}},
        {"validated", dense, {"--validate", "-m", "info"}},
        {"limit", dense, {"--limit=150"}},
        {"range", dense, {"--range=1000000:3000000"}},
        {"no images", samples::filler(3 << 20), {}},
        {"small", twoImagesAndADib(), {"-m", "info"}},
    };
    for (const JobsCase& c : cases) {
        TempFolder dir;
        const std::string source = dir.write("src.bin", c.source);
        const std::string other = dir.write("other.bin", c.source);
        auto run = [&](const std::string& jobs, const std::string& out) {
            std::vector<std::string> args = c.options;
            args.insert(args.end(), {"-j", jobs, "-o", (dir.path() / out).string(), source, other});
            Outcome o = scan(args);
            EXPECT_EQ(o.status, kExitFinished) << c.name << " " << o.err;
            // The listing names the folder; compare it without.
            for (auto at = o.out.find(out); at != std::string::npos; at = o.out.find(out))
                o.out.erase(at, out.size());
            return o.out;
        };
        const std::string single = run("1", "one");
        const auto singleFiles = savedFiles((dir.path() / "one").string());
        for (const int jobs : {2, 3, 8}) {
            const std::string folder = "j" + std::to_string(jobs);
            EXPECT_EQ(run(std::to_string(jobs), folder), single) << c.name << " -j " << jobs;
            EXPECT_EQ(savedFiles((dir.path() / folder).string()), singleFiles) << c.name << " -j " << jobs;
        }
    }
}

TEST(ScanJobs, ConsecutiveRangesTogetherListWhatTheWholeLists) {
    constexpr std::int64_t kLength = 3 << 20;
    // Cuts at the file and information methods' block edges and read chunks, and around images.
    std::vector<std::int64_t> cuts = {32000, 4096, 1'024'000, 1'048'576, 2'048'000, 2'097'152};
    const std::size_t plain = cuts.size();
    for (std::size_t i = 0; i < plain; ++i) cuts.insert(cuts.end(), {cuts[i] - 1, cuts[i] + 1});
    Bytes source = manyImages(100, kLength, {32000, 4096, 1'024'000 - 10, 1'048'576 - 30});
    TempFolder dir;
    const std::string path = dir.write("src.bin", source);
    for (const char* method : {"file", "info"}) {
        const Outcome whole = scan({"--validate", "-m", method, path});
        const Outcome plainWhole = scan({"-m", method, path});
        ASSERT_FALSE(plainWhole.out.empty());
        for (const std::int64_t cut : cuts) {
            for (const auto& [validate, expected] :
                 {std::pair{"--validate", &whole}, std::pair{"-q", &plainWhole}}) {
                const Outcome head = scan({validate, "-m", method, "--range=0:" + std::to_string(cut), path});
                const Outcome tail =
                    scan({validate, "-m", method,
                          "--range=" + std::to_string(cut) + ":" + std::to_string(kLength), path});
                EXPECT_EQ(head.out + tail.out, expected->out) << method << " cut at " << cut;
            }
        }
    }
}

TEST(ScanJobs, RangesNearTheLargestPositionListNothingOrTheRest) {
    // A sparse 64 MiB source with one picture near its end; the sanitizer build catches any sum
    // of offset and length that passes the largest position on the way.
    TempFolder dir;
    const std::string path = dir.write("sparse.bin", {});
    std::filesystem::resize_file(path, std::int64_t{64} << 20);
    {
        std::FILE* file = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        const Bytes picture = samples::makeBmpFile(4, 4, 24);
        std::fseek(file, (std::int64_t{64} << 20) - 4096, SEEK_SET);
        std::fwrite(picture.data(), 1, picture.size(), file);
        std::fclose(file);
    }
    const std::string last = std::to_string((std::int64_t{64} << 20) - 4096);
    const struct {
        const char* range;
        bool lists;
    } cases[] = {
        {"9223372036854775000:10000", false},
        {"9223372036854775807:9223372036854775807", false},
        {"1000:9223372036854775807", true},
        {"9223372036854775806:1", false},
    };
    for (const auto& c : cases) {
        for (const char* jobs : {"1", "4"}) {
            const Outcome o = scan({"--validate", "-j", jobs, std::string("--range=") + c.range, path});
            EXPECT_EQ(o.status, kExitFinished) << c.range << " -j " << jobs << ": " << o.err;
            EXPECT_EQ(o.out.rfind(last + "\t", 0) == 0, c.lists)
                << c.range << " -j " << jobs << ": " << o.out;
        }
    }
}

}  // namespace
}  // namespace cli
