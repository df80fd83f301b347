// Whether hostile layouts cost the search time in proportion to their size: PNG heads that each
// announce a chunk running to the end, BMP files that all point at one shared RLE tail, and a long
// tail of zeros, each at three sizes. Every round runs all of them interleaved, each from its file
// read back after it was evicted; per shape the median ratio of each size's time per MiB to the
// smallest size's is printed, which stays near 1 when the work is linear (it grew with the size
// itself when each candidate walked the rest of the file).
// Usage: imsift-bench-hostile-shapes [WORK_DIR]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/quiet_host.h"
#include "bench/support/read_back.h"
#include "engine/header_search.h"
#include "samples/hostile_shapes.h"

namespace {

using samples::Bytes;
constexpr int kRounds = 5;
// Time per MiB may grow by this much from the smallest size to the largest before it is not flat.
constexpr double kFlatLimit = 1.5;

// Heads filling half the file, each announcing a chunk that runs to the end of the other half.
Bytes pngHeads(std::size_t size) { return samples::pngHeads(size / 2 / 41, size - size / 2 / 41 * 41); }

// Files filling about half the file, all pointing at one RLE8 stream that fills the rest.
Bytes sharedRleTail(std::size_t size) {
    const auto side = static_cast<std::int32_t>(std::sqrt(static_cast<double>(size) / 2)) & ~1;
    const std::size_t stream = static_cast<std::size_t>(side) * (static_cast<std::size_t>(side) + 2);
    return samples::sharedRleTail((size - stream) / samples::kSharingFileBytes, side);
}

struct Shape {
    const char* name;
    engine::SearchOptions options;
    std::array<std::int64_t, 3> sizes;
    Bytes (*make)(std::size_t);  // null: a sparse file of zeros
};

std::string pathOf(const std::filesystem::path& dir, const Shape& shape, std::int64_t size) {
    return (dir / (std::string(shape.name) + "-" + std::to_string(size >> 20) + "m.bin")).string();
}

void writeSource(const std::string& path, const Shape& shape, std::int64_t size) {
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    bool ok = fd >= 0;
    if (ok && shape.make != nullptr) {
        const Bytes bytes = shape.make(static_cast<std::size_t>(size));
        ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    ok = ok && ::ftruncate(fd, size) == 0;
    if (!ok) {
        std::perror(path.c_str());
        std::exit(2);
    }
    ::close(fd);
}

double secondsPerMiB(const std::string& path, std::int64_t size, const engine::SearchOptions& options) {
    bench::QuietHost host;
    platform::BinaryFile source = platform::BinaryFile::openForReading(path);
    const auto start = std::chrono::steady_clock::now();
    if (engine::runSearch(source, size, options, host)) std::exit(2);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count() / static_cast<double>(size >> 20);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path dir = argc > 1 ? std::filesystem::path(argv[1])
                                               : std::filesystem::path(tmp ? tmp : "/tmp") / "imsift-bench";
    std::filesystem::create_directories(dir);
    using engine::SearchMethod;
    using engine::Validation;
    constexpr std::int64_t MiB = 1 << 20;
    const Shape shapes[] = {
        {"png-heads",
         {SearchMethod::InfoHeader, Validation::On, std::nullopt},
         {2 * MiB, 4 * MiB, 8 * MiB},
         pngHeads},
        {"rle-tail",
         {SearchMethod::FileHeader, Validation::On, std::nullopt},
         {2 * MiB, 4 * MiB, 8 * MiB},
         sharedRleTail},
        {"zeros-plain",
         {SearchMethod::FileHeader, Validation::Off, std::nullopt},
         {256 * MiB, 512 * MiB, 1024 * MiB},
         nullptr},
        {"zeros-valid",
         {SearchMethod::InfoHeader, Validation::On, std::nullopt},
         {256 * MiB, 512 * MiB, 1024 * MiB},
         nullptr},
    };
    for (const Shape& shape : shapes)
        for (const std::int64_t size : shape.sizes) writeSource(pathOf(dir, shape, size), shape, size);

    // times[shape][size][round], interleaved round by round.
    std::vector<std::array<std::vector<double>, 3>> times(std::size(shapes));
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t s = 0; s < std::size(shapes); ++s) {
            for (std::size_t k = 0; k < 3; ++k) {
                const std::string path = pathOf(dir, shapes[s], shapes[s].sizes[k]);
                if (!bench::readBack(path.c_str())) std::exit(2);
                times[s][k].push_back(secondsPerMiB(path, shapes[s].sizes[k], shapes[s].options));
            }
        }
    }
    bool flat = true;
    std::printf("%-12s %12s %12s %12s %8s %8s\n", "shape", "ms/MiB small", "ms/MiB mid", "ms/MiB large",
                "mid/sm", "large/sm");
    for (std::size_t s = 0; s < std::size(shapes); ++s) {
        std::array<std::vector<double>, 2> ratios;
        for (int round = 0; round < kRounds; ++round) {
            ratios[0].push_back(times[s][1][round] / times[s][0][round]);
            ratios[1].push_back(times[s][2][round] / times[s][0][round]);
        }
        const double large = median(ratios[1]);
        flat = flat && large <= kFlatLimit;
        std::printf("%-12s %12.3f %12.3f %12.3f %8.2f %8.2f\n", shapes[s].name, 1000 * median(times[s][0]),
                    1000 * median(times[s][1]), 1000 * median(times[s][2]), median(ratios[0]), large);
    }
    std::printf("time per MiB flat across sizes (largest within %.1fx of smallest): %s\n", kFlatLimit,
                flat ? "yes" : "NO");
    for (const Shape& shape : shapes)
        for (const std::int64_t size : shape.sizes) std::filesystem::remove(pathOf(dir, shape, size));
    return flat ? 0 : 1;
}
