// The loops behind PairFilter, one file for each instruction set. Each scans whole vectors (or
// words) and only collects the indices of its hits, so that the caller's test runs outside the
// loop and nothing in it has to be saved around a call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/pair_filter.h"

namespace engine::pair_kernels {

// Room for the indices of a few vectors' worth of hits; a loop stops early when it may fill.
inline constexpr std::size_t kHitRoom = 256;

// How a loop tells the firsts (a loop with no byte lookup compares with each):
//   One      the one first, by a compare;
//   Tables   two firsts at most share a low nibble: entry n of `one` and `two` is a first whose
//            low nibble is n (or a value with another low nibble, which no byte looked up there
//            can equal), so one lookup of the low nibble in each table and a compare tell them;
//   Classes  any eight firsts: byte b is a first when the classes of its low and its high nibble
//            share a bit (each high nibble of a first has a bit of its own), a little slower;
//   Lookup   no two firsts share their low six bits: entry n of `lookup` is the first whose low
//            six bits are n (or a value with other low six bits), so one lookup of a byte's low
//            six bits and a compare tell it. Only a loop with a 64-entry byte lookup runs it; any
//            other takes Classes instead, whose tables are always filled.
enum class FirstsTest { One, Tables, Classes, Lookup };

// What the loops need of a pattern, worked out once for a filter.
struct Setup {
    std::array<std::uint8_t, 64> lookup{};
    PairPattern pattern;  // unused firsts repeat the first
    alignas(16) std::array<std::uint8_t, 16> one{};
    alignas(16) std::array<std::uint8_t, 16> two{};
    alignas(16) std::array<std::uint8_t, 16> lowClasses{};
    alignas(16) std::array<std::uint8_t, 16> highClasses{};
    std::array<std::uint64_t, 4> firstSet{};  // bit b: byte b is a first
    // All ones when the second is no first: a byte equal to it cannot start a pair.
    std::uint64_t secondNotFirst = 0;

    bool isFirst(std::uint8_t byte) const { return ((firstSet[byte >> 6] >> (byte & 63)) & 1) != 0; }
};

// Scans whole vectors from `from` while they fit before `to` and the hit room lasts; returns the
// index reached, with the hits found appended to out[count..).
using ScanFn = std::size_t (*)(const Setup& setup, const std::uint8_t* data, std::size_t from, std::size_t to,
                               std::size_t* out, std::size_t& count);

// A kernel's loop and the bytes it takes at a time (one past them it reads ahead); a null loop
// where the build has none.
struct VectorLoop {
    ScanFn scan = nullptr;
    std::size_t width = 0;
};

// What a loop tests: how it tells the firsts, whether two zeros follow the pair, and whether the
// further pair makes a hit too.
struct LoopKind {
    FirstsTest firsts = FirstsTest::One;
    bool zeros = false;
    bool further = false;
};

VectorLoop plainLoop(const LoopKind& kind);
VectorLoop sse2Loop(const LoopKind& kind);
VectorLoop avx2Loop(const LoopKind& kind);
VectorLoop avx512Loop(const LoopKind& kind);
VectorLoop avx512VbmiLoop(const LoopKind& kind);

// Appends the set bits of `bits`, as indices from `base`, to `out`.
template <typename Bits>
inline std::size_t appendHits(Bits bits, std::size_t base, std::size_t* out, std::size_t count) {
    while (bits != 0) {
        out[count++] = base + static_cast<std::size_t>(__builtin_ctzll(bits));
        bits &= bits - 1;
    }
    return count;
}

// A loop's scan: its `run<true>` when the pattern's second is zero (the second and the zeros after
// it are then one test of three zero bytes), its `run<false>` otherwise.
template <typename Loop>
std::size_t scanBySecond(const Setup& setup, const std::uint8_t* data, std::size_t from, std::size_t to,
                         std::size_t* out, std::size_t& count) {
    if (setup.pattern.second == 0) return Loop::template run<true>(setup, data, from, to, out, count);
    return Loop::template run<false>(setup, data, from, to, out, count);
}

// Picks the instance of a loop template for a kind of loop, at run time.
template <template <FirstsTest, bool, bool> class Loop, FirstsTest Test>
ScanFn loopFor(const LoopKind& kind) {
    if (kind.zeros) {
        if (kind.further) return scanBySecond<Loop<Test, true, true>>;
        return scanBySecond<Loop<Test, true, false>>;
    }
    if (kind.further) return scanBySecond<Loop<Test, false, true>>;
    return scanBySecond<Loop<Test, false, false>>;
}

// A loop with `HasLookup` runs FirstsTest::Lookup; one without runs Classes for it.
template <template <FirstsTest, bool, bool> class Loop, bool HasLookup = false>
VectorLoop chooseLoop(const LoopKind& kind, std::size_t width) {
    switch (kind.firsts) {
        case FirstsTest::One:
            return {loopFor<Loop, FirstsTest::One>(kind), width};
        case FirstsTest::Tables:
            return {loopFor<Loop, FirstsTest::Tables>(kind), width};
        case FirstsTest::Lookup:
            if constexpr (HasLookup) return {loopFor<Loop, FirstsTest::Lookup>(kind), width};
            break;
        case FirstsTest::Classes:
            break;
    }
    return {loopFor<Loop, FirstsTest::Classes>(kind), width};
}

}  // namespace engine::pair_kernels
