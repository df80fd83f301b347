// Whether a plain search over a long run of zeros costs what a validated one does: both walk the
// same blocks once, so neither may go back over the end. A sparse file of zeros with one picture at
// its start; the rounds interleave the two, each from the file read back after it was evicted, and
// the median ratio of each method is printed against the limit of 1.2.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/quiet_host.h"
#include "bench/support/read_back.h"
#include "engine/header_search.h"
#include "samples/bmp_maker.h"

namespace {

constexpr std::int64_t kSourceSize = std::int64_t{1} << 30;
constexpr int kRounds = 5;
constexpr double kLimit = 1.2;

void makeSource(const std::string& path) {
    const samples::Bytes bmp = samples::makeBmpFile(16, 16, 24);
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    if (fd < 0 || ::pwrite(fd, bmp.data(), bmp.size(), 4096) != static_cast<ssize_t>(bmp.size()) ||
        ::ftruncate(fd, kSourceSize) != 0) {
        std::perror(path.c_str());
        std::exit(2);
    }
    ::close(fd);
}

double secondsOf(const std::string& path, engine::SearchMethod method, engine::Validation validation) {
    bench::QuietHost host;
    platform::BinaryFile source = platform::BinaryFile::openForReading(path);
    const auto start = std::chrono::steady_clock::now();
    if (engine::runSearch(source, kSourceSize, {method, validation, std::nullopt}, host)) std::exit(2);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (host.found == 0) std::exit(3);  // the picture at the start must be found either way
    return took.count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / "imsift-bench";
    std::filesystem::create_directories(dir);
    const std::string path = argc > 1 ? argv[1] : (dir / "zero-tail.bin").string();
    std::error_code error;
    if (std::filesystem::file_size(path, error) != static_cast<std::uintmax_t>(kSourceSize)) makeSource(path);

    bool holds = true;
    std::printf("%-6s %10s %12s %7s\n", "method", "plain_s", "validated_s", "ratio");
    for (const engine::SearchMethod method :
         {engine::SearchMethod::FileHeader, engine::SearchMethod::InfoHeader}) {
        std::vector<double> plain;
        std::vector<double> validated;
        std::vector<double> ratios;
        for (int round = 0; round < kRounds; ++round) {
            // Which goes first alternates, so neither always meets the cache the other left.
            const bool plainFirst = round % 2 == 0;
            double p = 0;
            double v = 0;
            for (const bool isPlain : {plainFirst, !plainFirst}) {
                if (!bench::readBack(path.c_str())) std::exit(2);
                (isPlain ? p : v) =
                    secondsOf(path, method, isPlain ? engine::Validation::Off : engine::Validation::On);
            }
            plain.push_back(p);
            validated.push_back(v);
            ratios.push_back(p / v);
        }
        const double ratio = median(ratios);
        holds = holds && ratio <= kLimit;
        std::printf("%-6s %10.3f %12.3f %7.3f\n",
                    method == engine::SearchMethod::FileHeader ? "file" : "info", median(plain),
                    median(validated), ratio);
    }
    std::printf("plain within %.1fx of validated: %s\n", kLimit, holds ? "yes" : "NO");
    return holds ? 0 : 1;
}
