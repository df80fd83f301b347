// Every vector kernel of the pair filter finds exactly what the plain loop finds, for pairs at
// every alignment, at both ends of the range and next to each other; a kernel this processor
// lacks is skipped, never run.
#include "engine/pair_filter.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

namespace engine {
namespace {

std::vector<std::size_t> hits(const PairPattern& pattern, const std::vector<std::uint8_t>& data,
                              std::size_t from, std::size_t to, PairKernel kernel) {
    std::vector<std::size_t> found;
    const PairHit collect = [](void* context, std::size_t i) {
        static_cast<std::vector<std::size_t>*>(context)->push_back(i);
    };
    PairFilter(pattern, kernel).forEach(data.data(), from, to, collect, &found);
    return found;
}

// What every kernel must find, a byte at a time.
std::vector<std::size_t> expectedHits(const PairPattern& pattern, const std::vector<std::uint8_t>& data,
                                      std::size_t from, std::size_t to) {
    std::vector<std::size_t> found;
    for (std::size_t i = from; i < to; ++i) {
        const bool first = std::find(pattern.firsts.begin(), pattern.firsts.begin() + pattern.firstCount,
                                     data[i]) != pattern.firsts.begin() + pattern.firstCount;
        const bool pair = first && data[i + 1] == pattern.second &&
                          (!pattern.twoZerosAfter || (data[i + 2] == 0 && data[i + 3] == 0));
        const bool further =
            pattern.hasFurther && data[i] == pattern.further[0] && data[i + 1] == pattern.further[1];
        if (pair || further) found.push_back(i);
    }
    return found;
}

class PairFilterKernel : public testing::TestWithParam<PairKernel> {
  protected:
    void SetUp() override {
        if (!pairKernelAvailable(GetParam()))
            GTEST_SKIP() << "this processor has no " << pairKernelName(GetParam());
    }
};

TEST_P(PairFilterKernel, MatchesThePlainLoopAtEveryAlignment) {
    const PairPattern patterns[] = {
        {{'B'}, 1, 'M'},
        {{0x28}, 1, 0x00, true},
        {{0x28, 0x34, 0x38, 0x6C, 0x7C}, 5, 0x00},
        {{0x28, 0x34, 0x38, 0x6C, 0x7C}, 5, 0x00, true},
        {{0x28, 0x6C}, 2, 0},
        // A sixth first, one past 0x7F, sharing its low nibble with none.
        {{0x28, 0x34, 0x38, 0x6C, 0x7C, 0x89}, 6, 0x00, true},
        // Firsts past 0x7F sharing a low nibble with one below it.
        {{0x28, 0xA8}, 2, 0},
        // Three firsts sharing a low nibble, and a second that is a first too.
        {{0x28, 0x38, 0x48}, 3, 0, true},
        {{0x28, 0x38, 0xC8, 0x05}, 4, 0},
        {{0x28, 0x38, 0x05}, 3, 0x05},
        // The validated information pattern with the core header's size: eight firsts at most.
        {{0x0C, 0x28, 0x34, 0x38, 0x6C, 0x7C}, 6, 0x00, true},
        {{0x0C, 0x28, 0x34, 0x38, 0x6C, 0x7C, 0x89, 0xFF}, 8, 0x00, true},
    };
    for (const PairPattern& pattern : patterns) {
        // Patterns at each offset 0..159 of a 160-byte window, at both ends of the range tested,
        // so that every kernel meets them at each place in its vector and in the tail after it.
        for (std::size_t at = 0; at < 160; ++at) {
            std::vector<std::uint8_t> data(340, 0x11);  // 0x11 is no first byte
            // Two patterns back to back, then one whose third byte breaks the two zeros.
            data[at] = pattern.firsts[pattern.firstCount - 1];
            data[at + 1] = pattern.second;
            data[at + 2] = 0;
            data[at + 3] = 0;
            data[at + 4] = pattern.firsts[0];
            data[at + 5] = pattern.second;
            data[at + 6] = 0;
            data[at + 7] = 0;
            data[at + 8] = pattern.firsts[0];
            data[at + 9] = pattern.second;
            data[at + 10] = 1;
            for (std::size_t from : {std::size_t{0}, at, at + 1}) {
                for (std::size_t to : {at, at + 1, at + 5, at + 9, std::size_t{96}, std::size_t{128},
                                       std::size_t{200}, std::size_t{300}}) {
                    EXPECT_EQ(hits(pattern, data, from, to, GetParam()),
                              expectedHits(pattern, data, from, to))
                        << "pair at " << at << " range " << from << ".." << to;
                }
            }
        }
    }
}

TEST_P(PairFilterKernel, FindsTheFurtherPairInTheSamePass) {
    // The validated information search: headerless header sizes, and a PNG signature's start.
    PairPattern pattern{{0x28, 0x34, 0x38, 0x6C, 0x7C}, 5, 0x00, true};
    pattern.hasFurther = true;
    pattern.further = {0x89, 'P'};
    for (std::size_t at = 0; at < 160; ++at) {
        std::vector<std::uint8_t> data(240, 0x11);
        // The further pair (no zeros after it), a pair right after it, then the further pair's
        // first byte with another second, and a first with the further pair's second.
        const std::uint8_t bytes[] = {0x89, 'P', 'N', 'G', 0x6C, 0, 0, 0, 0x89, 'p', 0x6C, 'P'};
        std::copy(std::begin(bytes), std::end(bytes), data.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t from : {std::size_t{0}, at, at + 1}) {
            for (std::size_t to :
                 {at, at + 1, at + 5, at + 9, std::size_t{96}, std::size_t{128}, std::size_t{200}}) {
                std::vector<std::size_t> expected;
                for (std::size_t i : {at, at + 4})
                    if (i >= from && i < to) expected.push_back(i);
                EXPECT_EQ(hits(pattern, data, from, to, GetParam()), expected)
                    << "bytes at " << at << " range " << from << ".." << to;
            }
        }
    }
}

TEST_P(PairFilterKernel, MatchesThePlainLoopOnDenseRandomBytes) {
    // Bytes from a small alphabet, so that triggers and pairs are everywhere: more hits than a
    // kernel's room for them holds at once.
    std::mt19937 random(7);
    std::vector<std::uint8_t> data(8192 + 3);
    const std::uint8_t alphabet[] = {'B', 'M', 0x28, 0x00, 0x00, 0x89};
    for (auto& b : data) b = alphabet[random() % 6];
    PairPattern withFurther{{0x28, 0x34, 0x38, 0x6C, 0x7C}, 5, 0x00, true};
    withFurther.hasFurther = true;
    withFurther.further = {'B', 0x28};
    const PairPattern patterns[] = {{{'B'}, 1, 'M'},
                                    {{0x28, 0x34, 0x38, 0x6C, 0x7C, 0x89}, 6, 0x00, true},
                                    {{0x28, 0x38, 0x48}, 3, 0},
                                    withFurther};
    for (const PairPattern& pattern : patterns) {
        for (std::size_t from = 0; from < 70; from += 3) {
            const auto found = hits(pattern, data, from, 8192, GetParam());
            EXPECT_EQ(found, expectedHits(pattern, data, from, 8192)) << from;
            EXPECT_GT(found.size(), pattern.twoZerosAfter ? 10u : 100u);
        }
    }
}

TEST_P(PairFilterKernel, ReadsNothingPastTheBytesItMayRead) {
    // The range ends three bytes before a page that cannot be read, so a kernel that loads past
    // data[to + 2] ends the test with a fault. A pair sits at the very end, found only with the
    // bytes just before the guard.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* mapped = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<std::uint8_t*>(mapped);
    ASSERT_EQ(::mprotect(bytes + page, page, PROT_NONE), 0);
    PairPattern withFurther{{0x28, 0x34, 0x38, 0x6C, 0x7C}, 5, 0x00, true};
    withFurther.hasFurther = true;
    withFurther.further = {0x89, 'P'};
    const PairPattern patterns[] = {
        {{'B'}, 1, 'M'}, {{0x28}, 1, 0x00, true}, withFurther, {{0x28, 0xA8}, 2, 0, true}};
    for (const PairPattern& pattern : patterns) {
        std::fill(bytes, bytes + page, std::uint8_t{0x11});
        // The range ends at `end`: data[end + 2], the page's last byte, is the last a kernel may read.
        const std::size_t end = page - 3;
        bytes[end - 1] = pattern.firsts[pattern.firstCount - 1];
        bytes[end] = pattern.second;
        bytes[end + 1] = 0;
        bytes[end + 2] = 0;
        const std::vector<std::uint8_t> copy(bytes, bytes + page);
        for (std::size_t from : {std::size_t{0}, page - 200, page - 70, page - 5}) {
            std::vector<std::size_t> found;
            const PairHit collect = [](void* context, std::size_t i) {
                static_cast<std::vector<std::size_t>*>(context)->push_back(i);
            };
            PairFilter(pattern, GetParam()).forEach(bytes, from, end, collect, &found);
            EXPECT_EQ(found, expectedHits(pattern, copy, from, end)) << from;
            EXPECT_EQ(found, std::vector<std::size_t>{end - 1}) << from;
        }
    }
    ::munmap(mapped, 2 * page);
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, PairFilterKernel, testing::ValuesIn(kAllPairKernels),
                         [](const testing::TestParamInfo<PairKernel>& info) {
                             return std::string(pairKernelName(info.param));
                         });

TEST(PairFilter, RefusesAKernelTheProcessorLacksAndDefaultsToTheWidestItHas) {
    for (const PairKernel kernel : kAllPairKernels) {
        if (!pairKernelAvailable(kernel)) {
            EXPECT_THROW(PairFilter({{'B'}, 1, 'M'}, kernel), std::invalid_argument)
                << pairKernelName(kernel);
        } else {
            EXPECT_GE(static_cast<int>(bestPairKernel()), static_cast<int>(kernel));
        }
    }
    EXPECT_EQ(PairFilter({{'B'}, 1, 'M'}).kernel(), bestPairKernel());
    EXPECT_STREQ(pairFilterKind(), pairKernelName(bestPairKernel()));
}

}  // namespace
}  // namespace engine
