// The vector pair filter finds exactly what the plain loop finds, for pairs at every alignment,
// at both ends of the range and next to each other.
#include "engine/pair_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

namespace engine {
namespace {

std::vector<std::size_t> hits(const PairPattern& pattern, const std::vector<std::uint8_t>& data,
                              std::size_t from, std::size_t to, bool plain) {
    std::vector<std::size_t> found;
    const PairHit collect = [](void* context, std::size_t i) {
        static_cast<std::vector<std::size_t>*>(context)->push_back(i);
    };
    (plain ? forEachPairPlain : forEachPair)(pattern, data.data(), from, to, collect, &found);
    return found;
}

TEST(PairFilter, MatchesThePlainLoopAtEveryAlignment) {
    const PairPattern patterns[] = {
        {{'B'}, 1, 'M'},
        {{0x28}, 1, 0x00, true},
        {{0x28, 0x34, 0x38, 0x6C, 0x7C}, 5, 0x00},
        {{0x28, 0x34, 0x38, 0x6C, 0x7C}, 5, 0x00, true},
        {{0x28, 0x6C}, 2, 0},
        // Firsts the vector test cannot tell apart: three sharing a low nibble, and one past 0x7F.
        {{0x28, 0x38, 0x48}, 3, 0, true},
        {{0x28, 0xA8}, 2, 0},
    };
    for (const PairPattern& pattern : patterns) {
        // Patterns at each offset 0..95 of a 96-byte window, at both ends of the range tested.
        for (std::size_t at = 0; at < 96; ++at) {
            std::vector<std::uint8_t> data(160, 0x11);  // 0x11 is no first byte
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
                for (std::size_t to : {at, at + 1, at + 5, at + 9, std::size_t{96}, std::size_t{128}}) {
                    EXPECT_EQ(hits(pattern, data, from, to, false), hits(pattern, data, from, to, true))
                        << "pair at " << at << " range " << from << ".." << to << " " << pairFilterKind();
                }
            }
        }
    }
}

TEST(PairFilter, FindsTheFurtherFourBytesInTheSamePass) {
    // The validated information search: headerless header sizes, and a PNG signature's start.
    PairPattern pattern{{0x28, 0x34, 0x38, 0x6C, 0x7C}, 5, 0x00, true};
    pattern.hasFurther = true;
    pattern.further = {0x89, 'P'};
    for (std::size_t at = 0; at < 96; ++at) {
        std::vector<std::uint8_t> data(160, 0x11);
        // The further pair (no zeros after it), a pair right after it, then the further pair's
        // first byte with another second, and a first with the further pair's second.
        const std::uint8_t bytes[] = {0x89, 'P', 'N', 'G', 0x6C, 0, 0, 0, 0x89, 'p', 0x6C, 'P'};
        std::copy(std::begin(bytes), std::end(bytes), data.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t from : {std::size_t{0}, at, at + 1}) {
            for (std::size_t to : {at, at + 1, at + 5, at + 9, std::size_t{96}, std::size_t{128}}) {
                const auto found = hits(pattern, data, from, to, false);
                EXPECT_EQ(found, hits(pattern, data, from, to, true))
                    << "bytes at " << at << " range " << from << ".." << to << " " << pairFilterKind();
                std::vector<std::size_t> expected;
                for (std::size_t i : {at, at + 4})
                    if (i >= from && i < to) expected.push_back(i);
                EXPECT_EQ(found, expected) << "bytes at " << at << " range " << from << ".." << to;
            }
        }
    }
}

TEST(PairFilter, MatchesThePlainLoopOnDenseRandomBytes) {
    // Bytes from a four-letter alphabet, so that triggers and pairs are everywhere.
    std::mt19937 random(7);
    std::vector<std::uint8_t> data(4096 + 3);
    const std::uint8_t alphabet[] = {'B', 'M', 0x28, 0x00};
    for (auto& b : data) b = alphabet[random() % 4];
    PairPattern withFurther{{0x28, 0x34, 0x38, 0x6C, 0x7C}, 5, 0x00, true};
    withFurther.hasFurther = true;
    withFurther.further = {'B', 0x28};
    const PairPattern patterns[] = {{{'B'}, 1, 'M'}, {{0x28, 0x34, 0x38, 0x6C, 0x7C}, 5, 0x00, true}, withFurther};
    for (const PairPattern& pattern : patterns) {
        for (std::size_t from = 0; from < 40; from += 3) {
            const auto found = hits(pattern, data, from, 4096, false);
            EXPECT_EQ(found, hits(pattern, data, from, 4096, true)) << from;
            EXPECT_GT(found.size(), pattern.twoZerosAfter ? 10u : 100u);
        }
    }
}

}  // namespace
}  // namespace engine
