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

// A kernel's loop for one way of telling the firsts, with or without the two zeros after, and
// the bytes it takes at a time; a null loop where the build has none.
struct VectorLoop {
    ScanFn scan = nullptr;
    std::size_t width = 0;
};

VectorLoop sse2Loop(PairFilter::FirstsTest test, bool zeros);
VectorLoop avx2Loop(PairFilter::FirstsTest test, bool zeros);
VectorLoop avx512Loop(PairFilter::FirstsTest test, bool zeros);

// Appends the set bits of `bits`, as indices from `base`, to `out`.
template <typename Bits>
inline std::size_t appendHits(Bits bits, std::size_t base, std::size_t* out, std::size_t count) {
    while (bits != 0) {
        out[count++] = base + static_cast<std::size_t>(__builtin_ctzll(bits));
        bits &= bits - 1;
    }
    return count;
}

// Picks the instance of a loop template for a test and a zeros flag, at run time.
template <template <PairFilter::FirstsTest, bool> class Loop>
VectorLoop chooseLoop(PairFilter::FirstsTest test, bool zeros, std::size_t width) {
    using T = PairFilter::FirstsTest;
    switch (test) {
        case T::One:
            return {zeros ? Loop<T::One, true>::scan : Loop<T::One, false>::scan, width};
        case T::Tables:
            return {zeros ? Loop<T::Tables, true>::scan : Loop<T::Tables, false>::scan, width};
        case T::EachFirst:
            break;
    }
    return {zeros ? Loop<T::EachFirst, true>::scan : Loop<T::EachFirst, false>::scan, width};
}

}  // namespace engine::pair_kernels
