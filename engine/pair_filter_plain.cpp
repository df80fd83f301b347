// The pair filter in plain 64-bit arithmetic, for processors without vectors the program knows:
// a block of 64 bytes becomes a few masks, one bit a byte (which bytes are the second, zero, the
// first, the further pair's), found eight bytes a word without a branch; the pattern is put
// together from them with shifts, the next block's bits filling in where a pair crosses the
// edge. A set of firsts is looked up only where the rest of the pattern already holds.
#include <bit>
#include <cstring>

#include "engine/pair_filter_kernels.h"

namespace engine::pair_kernels {
namespace {

constexpr std::size_t kBlock = 64;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;

// One bit for each byte of `word` equal to `value`'s byte (spread by kEachByte), byte k at bit k.
// Exact: no carry from one byte reaches the next.
std::uint64_t equalBytes(std::uint64_t word, std::uint64_t value) {
    const std::uint64_t x = word ^ value;
    const std::uint64_t high = ~((((x & kLow7) + kLow7) | x) | kLow7);
    return ((high >> 7) * 0x0102040810204080ULL) >> 56;
}

struct Masks {
    std::uint64_t second = 0;
    std::uint64_t zero = 0;
    std::uint64_t first = 0;
    std::uint64_t furtherFirst = 0;
    std::uint64_t furtherSecond = 0;
};

// Bit i of the result is bit i + k of the 128 bits `next:mask`.
std::uint64_t ahead(std::uint64_t mask, std::uint64_t next, unsigned k) {
    return (mask >> k) | (next << (64 - k));
}

template <FirstsTest Test, bool Zeros, bool Further>
struct Plain {
    // With `ZeroSecond`, the second's mask is the zero bytes' mask, found once.
    template <bool ZeroSecond>
    static Masks masksAt(const Setup& setup, const std::uint8_t* at) {
        const PairPattern& p = setup.pattern;
        Masks m;
        for (unsigned k = 0; k < kBlock / 8; ++k) {
            std::uint64_t word = 0;
            std::memcpy(&word, at + 8 * k, sizeof word);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
            if constexpr (Zeros) m.zero |= equalBytes(word, 0) << (8 * k);
            if constexpr (!(Zeros && ZeroSecond))
                m.second |= equalBytes(word, kEachByte * p.second) << (8 * k);
            if constexpr (Test == FirstsTest::One)
                m.first |= equalBytes(word, kEachByte * p.firsts[0]) << (8 * k);
            if constexpr (Further) {
                m.furtherFirst |= equalBytes(word, kEachByte * p.further[0]) << (8 * k);
                m.furtherSecond |= equalBytes(word, kEachByte * p.further[1]) << (8 * k);
            }
        }
        if constexpr (Zeros && ZeroSecond) m.second = m.zero;
        return m;
    }

    static std::uint64_t hits(const Setup& setup, const std::uint8_t* block, const Masks& m,
                              const Masks& next) {
        std::uint64_t pair = ahead(m.second, next.second, 1);
        if constexpr (Zeros) pair &= ahead(m.zero, next.zero, 2) & ahead(m.zero, next.zero, 3);
        if constexpr (Test == FirstsTest::One) {
            pair &= m.first;
        } else {
            pair &= ~(m.second & setup.secondNotFirst);
            std::uint64_t firsts = 0;
            for (std::uint64_t bits = pair; bits != 0; bits &= bits - 1) {
                const int bit = __builtin_ctzll(bits);
                if (setup.isFirst(block[bit])) firsts |= std::uint64_t{1} << bit;
            }
            pair = firsts;
        }
        if constexpr (Further) pair |= m.furtherFirst & ahead(m.furtherSecond, next.furtherSecond, 1);
        return pair;
    }

    template <bool ZeroSecond>
    static std::size_t run(const Setup& setup, const std::uint8_t* data, std::size_t from, std::size_t to,
                           std::size_t* out, std::size_t& countOut) {
        std::size_t count = countOut;
        std::size_t i = from;
        if (i + 2 * kBlock <= to) {
            Masks m = masksAt<ZeroSecond>(setup, data + i);
            for (; i + 2 * kBlock <= to && count + kBlock <= kHitRoom; i += kBlock) {
                const Masks next = masksAt<ZeroSecond>(setup, data + i + kBlock);
                const std::uint64_t bits = hits(setup, data + i, m, next);
                if (bits != 0) count = appendHits(bits, i, out, count);
                m = next;
            }
        }
        countOut = count;
        return i;
    }
};

}  // namespace

// Its width is two blocks: it reads the block after the one it tests.
VectorLoop plainLoop(const LoopKind& kind) { return chooseLoop<Plain>(kind, 2 * kBlock); }

}  // namespace engine::pair_kernels
