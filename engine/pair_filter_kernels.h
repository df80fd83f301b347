// The vector loops behind PairFilter, one file for each instruction set. Each scans whole vectors
// and only collects the indices of its hits, so that the caller's test runs outside the loop and
// nothing in it has to be saved around a call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/pair_filter.h"

namespace engine::pair_kernels {

// Room for the indices of a few vectors' worth of hits; a loop stops early when it may fill.
inline constexpr std::size_t kHitRoom = 256;

// Scans whole vectors from `from` while they fit before `to` and the hit room lasts; returns the
// index reached, with the hits found appended to out[count..).
using ScanFn = std::size_t (*)(const PairPattern& pattern, const PairFilter::LowNibbleTables& tables,
                               const std::uint8_t* data, std::size_t from, std::size_t to, std::size_t* out,
                               std::size_t& count);

// A kernel's loop and the bytes it takes at a time; a null loop where the build has none.
struct VectorLoop {
    ScanFn scan = nullptr;
    std::size_t width = 0;
};

// What a loop tests: how it tells the firsts, whether two zeros follow the pair, and whether the
// further pair makes a hit too.
struct LoopKind {
    PairFilter::FirstsTest firsts = PairFilter::FirstsTest::One;
    bool zeros = false;
    bool further = false;
};

VectorLoop sse2Loop(const LoopKind& kind);
VectorLoop avx2Loop(const LoopKind& kind);
VectorLoop avx512Loop(const LoopKind& kind);

// Appends the set bits of `bits`, as indices from `base`, to `out`.
template <typename Bits>
inline std::size_t appendHits(Bits bits, std::size_t base, std::size_t* out, std::size_t count) {
    while (bits != 0) {
        out[count++] = base + static_cast<std::size_t>(__builtin_ctzll(bits));
        bits &= bits - 1;
    }
    return count;
}

// Picks the instance of a loop template for a kind of loop, at run time.
template <template <PairFilter::FirstsTest, bool, bool> class Loop, PairFilter::FirstsTest Test>
ScanFn loopFor(const LoopKind& kind) {
    if (kind.zeros) return kind.further ? Loop<Test, true, true>::scan : Loop<Test, true, false>::scan;
    return kind.further ? Loop<Test, false, true>::scan : Loop<Test, false, false>::scan;
}

template <template <PairFilter::FirstsTest, bool, bool> class Loop>
VectorLoop chooseLoop(const LoopKind& kind, std::size_t width) {
    using T = PairFilter::FirstsTest;
    switch (kind.firsts) {
        case T::One:
            return {loopFor<Loop, T::One>(kind), width};
        case T::Tables:
            return {loopFor<Loop, T::Tables>(kind), width};
        case T::EachFirst:
            break;
    }
    return {loopFor<Loop, T::EachFirst>(kind), width};
}

}  // namespace engine::pair_kernels
