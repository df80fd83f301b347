// The pair filter's choice of kernel and its driver: SSE2 on every x86-64 processor, AVX2 and
// AVX-512BW where the processor has them (asked once), and the plain loop elsewhere and for the
// few bytes at the ends of a range.
#include "engine/pair_filter.h"

#include <optional>
#include <stdexcept>

#include "engine/pair_filter_kernels.h"

namespace engine {
namespace {

using pair_kernels::kHitRoom;
using pair_kernels::VectorLoop;
using LowNibbleTables = PairFilter::LowNibbleTables;

// Looks only at the first firstCount slots, so it works the same on a caller's pattern and on the
// padded copy a PairFilter holds.
bool isFirst(const PairPattern& pattern, std::uint8_t byte) {
    for (std::size_t k = 0; k < pattern.firstCount; ++k) {
        if (pattern.firsts[k] == byte) return true;
    }
    return false;
}

bool isFurther(const PairPattern& pattern, const std::uint8_t* at) {
    return pattern.hasFurther && at[0] == pattern.further[0] && at[1] == pattern.further[1];
}

// The reference every vector loop has to agree with. For i = to - 1 the zero test reads data[to +
// 2], the furthest byte touched. An index that satisfies both the pair and the further pair still
// gives one hit.
void plainRange(const PairPattern& pattern, const std::uint8_t* data, std::size_t from, std::size_t to,
                PairHit hit, void* context) {
    for (std::size_t i = from; i < to; ++i) {
        const bool pair = data[i + 1] == pattern.second && isFirst(pattern, data[i]) &&
                          (!pattern.twoZerosAfter || (data[i + 2] == 0 && data[i + 3] == 0));
        if (pair || isFurther(pattern, data + i)) hit(context, i);
    }
}

// The tables that tell the firsts by their low nibble: two firsts per nibble at most. Nothing
// when three share one.
std::optional<LowNibbleTables> lowNibbleTables(const PairPattern& pattern) {
    LowNibbleTables t;
    std::array<int, 16> used{};
    // An entry with no first must fail for each byte that looks it up, so it gets a value of
    // another low nibble: entry 0 holds 1, entry 1 holds 0. Left at zero, entry 0 would accept the
    // byte 0x00.
    for (std::size_t n = 0; n < 16; ++n) t.one[n] = t.two[n] = static_cast<std::uint8_t>(n ^ 1);
    for (std::size_t k = 0; k < pattern.firstCount; ++k) {
        const std::uint8_t f = pattern.firsts[k];
        const std::size_t n = f & 0x0F;
        // Repeats are skipped before the room check, so they never use up a slot. Firsts 0x28,
        // 0x38, 0x28 fill one[8] and two[8] and succeed; 0x28, 0x38, 0x48 find both taken and give
        // nothing.
        if (used[n] > 0 && (t.one[n] == f || (used[n] > 1 && t.two[n] == f))) continue;
        if (used[n] == 2) return std::nullopt;
        (used[n] == 0 ? t.one : t.two)[n] = f;
        ++used[n];
    }
    return t;
}

// An empty loop, as for Plain, has a null scan, which makes forEach hand its whole range to
// plainRange.
VectorLoop vectorLoop(PairKernel kernel, const pair_kernels::LoopKind& kind) {
    switch (kernel) {
        case PairKernel::Sse2:
            return pair_kernels::sse2Loop(kind);
        case PairKernel::Avx2:
            return pair_kernels::avx2Loop(kind);
        case PairKernel::Avx512bw:
            return pair_kernels::avx512Loop(kind);
        case PairKernel::Plain:
            break;
    }
    return {};
}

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
        // Walks indices 3, 2, 1, widest first, and leaves index 0, Plain, as the fallback below.
        // The static makes the processor be asked once, on the first call.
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
        case PairKernel::Plain:
            break;
    }
    return "plain";
}

PairFilter::PairFilter(const PairPattern& pattern, PairKernel kernel) : m_pattern(pattern), m_kernel(kernel) {
    // A kernel the processor lacks would end the program on its first instruction.
    if (!processorRuns(kernel)) throw std::invalid_argument("pair filter kernel not available");
    // Unused slots repeat the first, so a kernel can compare against all of them.
    for (std::size_t j = pattern.firstCount; j < m_pattern.firsts.size(); ++j)
        m_pattern.firsts[j] = pattern.firsts[0];
    // With a single first the test stays FirstsTest::One and the tables are not read. EachFirst is
    // the fallback when three firsts share a low nibble, and it relies on the padding done above.
    if (pattern.firstCount > 1) {
        const std::optional<LowNibbleTables> tables = lowNibbleTables(pattern);
        m_firstsTest = tables ? FirstsTest::Tables : FirstsTest::EachFirst;
        if (tables) m_tables = *tables;
    }
}

void PairFilter::forEach(const std::uint8_t* data, std::size_t from, std::size_t to, PairHit hit,
                         void* context) const {
    if (from >= to) return;
    const VectorLoop loop =
        vectorLoop(m_kernel, {m_firstsTest, m_pattern.twoZerosAfter, m_pattern.hasFurther});
    std::size_t i = from;
    if (loop.scan != nullptr) {
        std::size_t found[kHitRoom];
        // A scan may return before the range is done because its hit room is filling. Its hits are
        // then delivered and the next turn resumes at i with an empty buffer. Each turn moves on
        // by at least one vector, since an empty buffer has room for a full one.
        while (i + loop.width <= to) {
            std::size_t count = 0;
            i = loop.scan(m_pattern, m_tables, data, i, to, found, count);
            for (std::size_t h = 0; h < count; ++h) hit(context, found[h]);
        }
    }
    // Takes what is too short for a vector: over [0, 100) at width 32 the loop stops at 96 and
    // this tests 96 to 99. These indices follow all earlier ones, so hits stay in increasing
    // order.
    plainRange(m_pattern, data, i, to, hit, context);
}

void forEachPair(const PairPattern& pattern, const std::uint8_t* data, std::size_t from, std::size_t to,
                 PairHit hit, void* context) {
    // Works out the tables anew at each call; for many buffers with one pattern, keep a PairFilter
    // instead.
    PairFilter(pattern).forEach(data, from, to, hit, context);
}

const char* pairFilterKind() { return pairKernelName(bestPairKernel()); }

}  // namespace engine
