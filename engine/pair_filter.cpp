// The pair filter's choice of kernel and its driver: SSE2 on every x86-64 processor, AVX2 and
// AVX-512BW where the processor has them (asked once), the plain words elsewhere, and a byte
// loop for the few bytes at the end of a range.
#include "engine/pair_filter.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/pair_filter_kernels.h"

namespace engine {
namespace {

using pair_kernels::kHitRoom;

bool isFirst(const PairPattern& pattern, std::uint8_t byte) {
    for (std::size_t k = 0; k < pattern.firstCount; ++k) {
        if (pattern.firsts[k] == byte) return true;
    }
    return false;
}

// Needs data[at + 1] readable. No zeros are checked after this pair, even when the pattern asks
// for them after its second.
bool isFurther(const PairPattern& pattern, const std::uint8_t* at) {
    return pattern.hasFurther && at[0] == pattern.further[0] && at[1] == pattern.further[1];
}

// The reference form of the test, and the end of every range. A position matching both the main
// pair and the further one is reported once, since the two are joined before the call.
void plainRange(const PairPattern& pattern, const std::uint8_t* data, std::size_t from, std::size_t to,
                PairHit hit, void* context) {
    for (std::size_t i = from; i < to; ++i) {
        const bool pair = data[i + 1] == pattern.second && isFirst(pattern, data[i]) &&
                          (!pattern.twoZerosAfter || (data[i + 2] == 0 && data[i + 3] == 0));
        if (pair || isFurther(pattern, data + i)) hit(context, i);
    }
}

// Fills the low-nibble tables of `setup`: two firsts per nibble at most. False when three share one.
bool lowNibbleTables(const PairPattern& pattern, pair_kernels::Setup& setup) {
    // How many distinct firsts each low nibble holds so far, which also says whether the next goes
    // to `one` or `two`.
    std::array<int, 16> used{};
    // An empty slot must match no byte that looks it up. Slot n is reached only by bytes whose low
    // nibble is n, and n ^ 1 has another: slot 2 holds 3, which no byte ending in nibble 2 equals.
    for (std::size_t n = 0; n < 16; ++n) setup.one[n] = setup.two[n] = static_cast<std::uint8_t>(n ^ 1);
    for (std::size_t k = 0; k < pattern.firstCount; ++k) {
        const std::uint8_t f = pattern.firsts[k];
        const std::size_t n = f & 0x0F;
        // A repeated first must not take a second slot, or 0x0C given twice would leave no room
        // for 0x6C.
        if (used[n] > 0 && (setup.one[n] == f || (used[n] > 1 && setup.two[n] == f))) continue;
        // 0x0C and 0x6C fill both slots of nibble 12; a third such as 0x7C ends here. The tables
        // are then left half filled, so the caller has to choose another test.
        if (used[n] == 2) return false;
        (used[n] == 0 ? setup.one : setup.two)[n] = f;
        ++used[n];
    }
    return true;
}

// Fills the 64-entry lookup of `setup`: false when two firsts share their low six bits.
bool lowSixBitsLookup(const PairPattern& pattern, pair_kernels::Setup& setup) {
    // As in the nibble tables, an unused entry holds a byte with other low bits than its index, so
    // it matches nothing.
    for (std::size_t n = 0; n < setup.lookup.size(); ++n) setup.lookup[n] = static_cast<std::uint8_t>(n ^ 1);
    std::array<bool, 64> used{};
    for (std::size_t k = 0; k < pattern.firstCount; ++k) {
        const std::uint8_t f = pattern.firsts[k];
        const std::size_t n = f & 0x3F;
        // 0x02 and 0x42 both index entry 2, which can hold only one of them; the same first given
        // twice is no clash.
        if (used[n] && setup.lookup[n] != f) return false;
        used[n] = true;
        setup.lookup[n] = f;
    }
    return true;
}

pair_kernels::VectorLoop loopOf(PairKernel kernel, const pair_kernels::LoopKind& kind) {
    switch (kernel) {
        case PairKernel::Sse2:
            return pair_kernels::sse2Loop(kind);
        case PairKernel::Avx2:
            return pair_kernels::avx2Loop(kind);
        case PairKernel::Avx512bw:
            return pair_kernels::avx512Loop(kind);
        case PairKernel::Avx512vbmi:
            return pair_kernels::avx512VbmiLoop(kind);
        case PairKernel::Plain:
            break;
    }
    return pair_kernels::plainLoop(kind);
}

// Each case asks for every instruction set its loop is compiled for, so a processor with only part
// of them is refused.
bool processorRuns(PairKernel kernel) {
#if defined(__x86_64__)
    switch (kernel) {
        case PairKernel::Plain:
        case PairKernel::Sse2:
            return true;
        case PairKernel::Avx2:
            return __builtin_cpu_supports("avx2");
        case PairKernel::Avx512bw:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
        case PairKernel::Avx512vbmi:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
    }
    return false;
#else
    return kernel == PairKernel::Plain;
#endif
}

}  // namespace

bool pairKernelAvailable(PairKernel kernel) { return processorRuns(kernel); }

PairKernel bestPairKernel() {
    static const PairKernel best = [] {
        // Walks the list from its end, so it relies on the plainest-first order. The loop stops
        // before index 0: Plain needs no test and is the fallback.
        for (std::size_t k = kAllPairKernels.size(); k-- > 1;) {
            if (processorRuns(kAllPairKernels[k])) return kAllPairKernels[k];
        }
        return PairKernel::Plain;
    }();
    return best;
}

const char* pairKernelName(PairKernel kernel) {
    switch (kernel) {
        case PairKernel::Sse2:
            return "sse2";
        case PairKernel::Avx2:
            return "avx2";
        case PairKernel::Avx512bw:
            return "avx512bw";
        case PairKernel::Avx512vbmi:
            return "avx512vbmi";
        case PairKernel::Plain:
            break;
    }
    return "plain";
}

PairFilter::PairFilter(const PairPattern& pattern, PairKernel kernel) : m_kernel(kernel) {
    // A kernel the processor lacks would end the program on its first instruction.
    if (!processorRuns(kernel)) throw std::invalid_argument("pair filter kernel not available");
    // The lower bound matters too: firsts[0] is used below to fill the unused slots.
    if (pattern.firstCount < 1 || pattern.firstCount > pattern.firsts.size())
        throw std::invalid_argument("a pair filter takes one to eight firsts");
    auto made = std::make_shared<pair_kernels::Setup>();
    pair_kernels::Setup& setup = *made;
    setup.pattern = pattern;
    // Unused slots repeat the first, so a kernel can compare against all of them.
    for (std::size_t j = pattern.firstCount; j < setup.pattern.firsts.size(); ++j)
        setup.pattern.firsts[j] = pattern.firsts[0];
    // Each high nibble of a first gets a class bit of its own: at most eight.
    std::array<int, 16> classOfHigh{};
    // -1 marks a high nibble with no class yet, since 0 is a class number.
    classOfHigh.fill(-1);
    int classes = 0;
    for (std::size_t k = 0; k < pattern.firstCount; ++k) {
        const std::uint8_t f = pattern.firsts[k];
        if (classOfHigh[f >> 4] < 0) classOfHigh[f >> 4] = classes++;
        const auto bit = static_cast<std::uint8_t>(1U << classOfHigh[f >> 4]);
        // With firsts 0x28 and 0x42, high nibble 2 gets bit 1 and 4 gets bit 2, so lowClasses[8]
        // is 1 and lowClasses[2] is 2. Byte 0x48 gives 2 & 1 = 0 and is rejected; 0x42 gives 2 & 2
        // and passes. One bit per high nibble keeps the test exact.
        setup.highClasses[f >> 4] |= bit;
        setup.lowClasses[f & 0x0F] |= bit;
        // A 256-bit set in 64-bit words: 0x42 is 66, so word 1, bit 2.
        setup.firstSet[f >> 6] |= std::uint64_t{1} << (f & 63);
    }
    setup.secondNotFirst = setup.isFirst(pattern.second) ? 0 : ~std::uint64_t{0};
    using pair_kernels::FirstsTest;
    const bool lookup = lowSixBitsLookup(pattern, setup);
    // The order matters: lowNibbleTables runs only when the earlier tests don't apply, and fills
    // its tables as it answers. Classes takes any set. Firsts 0x0C, 0x1C and 0x2C share a low
    // nibble, so AVX2 uses Classes, while VBMI uses Lookup because their low six bits differ.
    const FirstsTest test = pattern.firstCount == 1                      ? FirstsTest::One
                            : lookup && kernel == PairKernel::Avx512vbmi ? FirstsTest::Lookup
                            : lowNibbleTables(pattern, setup)            ? FirstsTest::Tables
                                                                         : FirstsTest::Classes;
    const pair_kernels::VectorLoop loop = loopOf(kernel, {test, pattern.twoZerosAfter, pattern.hasFurther});
    m_scan = loop.scan;
    m_width = loop.width;
    // Nothing changes the setup after this; copies of the filter share it as const.
    m_setup = std::move(made);
}

void PairFilter::forEach(const std::uint8_t* data, std::size_t from, std::size_t to, PairHit hit,
                         void* context) const {
    if (from >= to) return;
    std::size_t i = from;
    // Without a vector loop the whole range falls to plainRange.
    if (m_scan != nullptr) {
        std::size_t found[kHitRoom];
        // A scan returns early when `found` may lack room for another vector's hits, so it is
        // called again from where it stopped with a count of zero. kHitRoom must hold at least one
        // vector's hits, or i would never advance. For 0 to 100 at width 32, the scan stops at 96
        // and plainRange tests 96 to 99.
        while (i + m_width <= to) {
            std::size_t count = 0;
            i = m_scan(*m_setup, data, i, to, found, count);
            for (std::size_t h = 0; h < count; ++h) hit(context, found[h]);
        }
    }
    plainRange(m_setup->pattern, data, i, to, hit, context);
}

// Builds the tables anew at each call, and throws std::invalid_argument for a bad count of firsts
// even when the range is empty.
void forEachPair(const PairPattern& pattern, const std::uint8_t* data, std::size_t from, std::size_t to,
                 PairHit hit, void* context) {
    PairFilter(pattern).forEach(data, from, to, hit, context);
}

// Names the default kernel, not one passed explicitly to a PairFilter.
const char* pairFilterKind() { return pairKernelName(bestPairKernel()); }

}  // namespace engine
