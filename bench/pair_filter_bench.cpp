// The pair filter alone, on every kernel this processor runs, over 1 MiB in the cache: random
// bytes, and this program's own executable (code, tables and zeros, like the binaries scanned).
// Reports bytes per second; run build/bench/imsift-bench-pair-filter.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/pair_filter.h"

namespace {

constexpr std::size_t kBuffer = 1 << 20;
constexpr std::size_t kBehind = 4096;  // readable bytes after the range, as the scan's lookahead

std::vector<std::uint8_t> randomBytes() {
    std::vector<std::uint8_t> data(kBuffer + kBehind);
    std::mt19937_64 random(1);
    for (auto& b : data) b = static_cast<std::uint8_t>(random());
    return data;
}

std::vector<std::uint8_t> ownExecutable() {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> data(kBuffer + kBehind);
    for (std::size_t i = 0; i < kBuffer && !bytes.empty(); ++i) data[i] = bytes[i % bytes.size()];
    return data;
}

struct Pattern {
    const char* name;
    engine::PairPattern pattern;
};

const Pattern kPatterns[] = {
    {"file", {{'B'}, 1, 'M'}},
    {"info", {{0x28}, 1, 0x00, true}},
    {"info-validate", {{0x28, 0x34, 0x38, 0x6C, 0x7C}, 5, 0x00, true, true, {0x89, 'P'}}},
    // With the core header's size among the firsts: what a sixth first costs.
    {"info-validate-core", {{0x0C, 0x28, 0x34, 0x38, 0x6C, 0x7C}, 6, 0x00, true, true, {0x89, 'P'}}},
    // The same without the PNG signature's pair: what finding PNG pictures in the pass costs.
    {"info-validate-bmp-only", {{0x28, 0x34, 0x38, 0x6C, 0x7C}, 5, 0x00, true}},
};

void runFilter(benchmark::State& state, const std::vector<std::uint8_t>& data,
               const engine::PairPattern& pattern, engine::PairKernel kernel) {
    const engine::PairFilter filter(pattern, kernel);
    std::size_t found = 0;
    const engine::PairHit count = [](void* context, std::size_t) { ++*static_cast<std::size_t*>(context); };
    for (auto _ : state) {
        filter.forEach(data.data(), 0, kBuffer, count, &found);
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBuffer));
}

}  // namespace

int main(int argc, char** argv) {
    static const std::vector<std::uint8_t> random = randomBytes();
    static const std::vector<std::uint8_t> binary = ownExecutable();
    for (const engine::PairKernel kernel : engine::kAllPairKernels) {
        if (!engine::pairKernelAvailable(kernel)) continue;
        for (const Pattern& p : kPatterns) {
            for (const auto& [source, data] : {std::pair{"random", &random}, std::pair{"binary", &binary}}) {
                const std::string name =
                    std::string(engine::pairKernelName(kernel)) + "/" + p.name + "/" + source;
                benchmark::RegisterBenchmark(name.c_str(),
                                             [data = data, pattern = p.pattern, kernel](auto& state) {
                                                 runFilter(state, *data, pattern, kernel);
                                             });
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
