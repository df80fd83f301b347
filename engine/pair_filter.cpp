// The pair filter: SSE2 on every x86-64 processor, AVX2 where the processor has it (chosen once,
// at the first call), and a plain loop elsewhere and for the few bytes at the ends. The vector
// loops only collect indices; the caller's test runs outside them, so nothing in the loop has
// to be saved around a call.
#include "engine/pair_filter.h"

#include <optional>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define IMSIFT_X86 1
#endif

namespace engine {
namespace {

bool isFirst(const PairPattern& pattern, std::uint8_t byte) {
    for (std::size_t k = 0; k < pattern.firstCount; ++k) {
        if (pattern.firsts[k] == byte) return true;
    }
    return false;
}

bool isFurther(const PairPattern& pattern, const std::uint8_t* at) {
    return pattern.hasFurther && at[0] == pattern.further[0] && at[1] == pattern.further[1];
}

void plainRange(const PairPattern& pattern, const std::uint8_t* data, std::size_t from, std::size_t to,
                PairHit hit, void* context) {
    for (std::size_t i = from; i < to; ++i) {
        const bool pair = data[i + 1] == pattern.second && isFirst(pattern, data[i]) &&
                          (!pattern.twoZerosAfter || (data[i + 2] == 0 && data[i + 3] == 0));
        if (pair || isFurther(pattern, data + i)) hit(context, i);
    }
}

#ifdef IMSIFT_X86

// Room for the indices of a few vectors' worth of hits; the loop stops early when it may fill.
constexpr std::size_t kHitRoom = 256;

using LowNibbleTables = PairFilter::LowNibbleTables;

// Tables for testing a byte's membership in the firsts with one lookup by its low nibble each:
// a byte that equals its entry is one of them. Two tables hold two firsts per low nibble; an
// entry with no first holds a value whose low nibble differs, which no byte looked up there can
// equal. Nothing when the firsts do not fit: one of 0x80 or more (the lookup gives 0 for those
// bytes), or three sharing a low nibble.
std::optional<LowNibbleTables> lowNibbleTables(const PairPattern& pattern) {
    LowNibbleTables t;
    std::array<int, 16> used{};
    for (std::size_t n = 0; n < 16; ++n) t.one[n] = t.two[n] = static_cast<std::uint8_t>(n ^ 1);
    for (std::size_t k = 0; k < pattern.firstCount; ++k) {
        const std::uint8_t f = pattern.firsts[k];
        const std::size_t n = f & 0x0F;
        if (f >= 0x80) return std::nullopt;
        if (used[n] > 0 && (t.one[n] == f || (used[n] > 1 && t.two[n] == f))) continue;
        if (used[n] == 2) return std::nullopt;
        (used[n] == 0 ? t.one : t.two)[n] = f;
        ++used[n];
    }
    return t;
}

// Appends the set bits of `bits`, as indices from `base`, to `out`.
inline std::size_t appendHits(unsigned bits, std::size_t base, std::size_t* out, std::size_t count) {
    while (bits != 0) {
        out[count++] = base + static_cast<std::size_t>(__builtin_ctz(bits));
        bits &= bits - 1;
    }
    return count;
}

// Scans whole vectors from `from` while they fit before `to` and the hit room lasts; returns the
// index reached, with the hits found in out[0..count).
template <bool Many, bool Zeros, bool Further>
std::size_t sse2Scan(const PairPattern& pattern, const LowNibbleTables&, const std::uint8_t* data,
                     std::size_t from, std::size_t to, std::size_t* out, std::size_t& count) {
    const __m128i second = _mm_set1_epi8(static_cast<char>(pattern.second));
    __m128i firsts[5];
    for (std::size_t k = 0; k < 5; ++k) firsts[k] = _mm_set1_epi8(static_cast<char>(pattern.firsts[k]));
    const __m128i furtherFirst = _mm_set1_epi8(static_cast<char>(pattern.further[0]));
    const __m128i furtherSecond = _mm_set1_epi8(static_cast<char>(pattern.further[1]));
    std::size_t i = from;
    for (; i + 16 <= to && count + 16 <= kHitRoom; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
        __m128i match = _mm_cmpeq_epi8(a, firsts[0]);
        if constexpr (Many) {
            for (std::size_t k = 1; k < 5; ++k) match = _mm_or_si128(match, _mm_cmpeq_epi8(a, firsts[k]));
        }
        match = _mm_and_si128(match, _mm_cmpeq_epi8(b, second));
        if constexpr (Zeros) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 2));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 3));
            match = _mm_and_si128(match, _mm_cmpeq_epi8(_mm_or_si128(c, d), _mm_setzero_si128()));
        }
        if constexpr (Further) {
            match = _mm_or_si128(match, _mm_and_si128(_mm_cmpeq_epi8(a, furtherFirst),
                                                      _mm_cmpeq_epi8(b, furtherSecond)));
        }
        const auto bits = static_cast<unsigned>(_mm_movemask_epi8(match));
        if (bits != 0) count = appendHits(bits, i, out, count);
    }
    return i;
}

// One vector's match of the pattern at data + i; `after` is where the bytes after the first match.
template <bool Many>
__attribute__((target("avx2"))) inline __m256i avx2Match(const std::uint8_t* at, __m256i after,
                                                         __m256i first, __m256i tableOne, __m256i tableTwo) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i match;
    if constexpr (Many) {
        // Set membership by two lookups, with no branch whatever the data.
        const __m256i isOne = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(tableOne, a), a);
        const __m256i isTwo = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(tableTwo, a), a);
        match = _mm256_and_si256(_mm256_or_si256(isOne, isTwo), after);
    } else {
        match = _mm256_and_si256(_mm256_cmpeq_epi8(a, first), after);
    }
    return match;
}

// Where the bytes after the first match: `second`, then two zeros when asked.
template <bool Zeros>
__attribute__((target("avx2"))) inline __m256i avx2After(const std::uint8_t* at, __m256i second) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    __m256i after = _mm256_cmpeq_epi8(b, second);
    if constexpr (Zeros) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 3));
        after = _mm256_and_si256(after, _mm256_cmpeq_epi8(_mm256_or_si256(c, d), _mm256_setzero_si256()));
    }
    return after;
}

// One vector's match of the further pair at data + i.
__attribute__((target("avx2"))) inline __m256i avx2Further(const std::uint8_t* at, __m256i first,
                                                           __m256i second) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    return _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, second));
}

template <bool Many, bool Zeros, bool Further>
__attribute__((target("avx2"))) std::size_t avx2Scan(const PairPattern& pattern,
                                                     const LowNibbleTables& tables, const std::uint8_t* data,
                                                     std::size_t from, std::size_t to, std::size_t* out,
                                                     std::size_t& count) {
    const __m256i second = _mm256_set1_epi8(static_cast<char>(pattern.second));
    const __m256i first = _mm256_set1_epi8(static_cast<char>(pattern.firsts[0]));
    const __m256i tableOne =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(tables.one.data())));
    const __m256i tableTwo =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(tables.two.data())));
    const __m256i furtherFirst = _mm256_set1_epi8(static_cast<char>(pattern.further[0]));
    const __m256i furtherSecond = _mm256_set1_epi8(static_cast<char>(pattern.further[1]));
    std::size_t i = from;
    for (; i + 32 <= to && count + 32 <= kHitRoom; i += 32) {
        const __m256i after = avx2After<Zeros>(data + i, second);
        __m256i match = avx2Match<Many>(data + i, after, first, tableOne, tableTwo);
        if constexpr (Further) match = _mm256_or_si256(match, avx2Further(data + i, furtherFirst, furtherSecond));
        const auto bits = static_cast<unsigned>(_mm256_movemask_epi8(match));
        if (bits != 0) count = appendHits(bits, i, out, count);
    }
    return i;
}

using ScanFn = std::size_t (*)(const PairPattern&, const LowNibbleTables&, const std::uint8_t*, std::size_t,
                               std::size_t, std::size_t*, std::size_t&);

struct Kernels {
    ScanFn scans[2][2][2];  // [many firsts][two zeros after][further four bytes]
    std::size_t width;
    const char* kind;
};

#define IMSIFT_KERNELS(scan, width, kind)                                                        \
    Kernels {                                                                                    \
        {{{scan<false, false, false>, scan<false, false, true>},                                 \
          {scan<false, true, false>, scan<false, true, true>}},                                  \
         {{scan<true, false, false>, scan<true, false, true>},                                   \
          {scan<true, true, false>, scan<true, true, true>}}},                                   \
            width, kind                                                                          \
    }

const Kernels& kernels() {
    static const Kernels chosen = __builtin_cpu_supports("avx2") ? IMSIFT_KERNELS(avx2Scan, 32, "avx2")
                                                                 : IMSIFT_KERNELS(sse2Scan, 16, "sse2");
    return chosen;
}

#undef IMSIFT_KERNELS

#endif

}  // namespace

PairFilter::PairFilter(const PairPattern& pattern) : m_pattern(pattern) {
    // Unused slots repeat the first, so the five-first kernels can compare against all five.
    for (std::size_t j = pattern.firstCount; j < m_pattern.firsts.size(); ++j)
        m_pattern.firsts[j] = pattern.firsts[0];
    const std::optional<LowNibbleTables> tables = lowNibbleTables(pattern);
    m_vectorTest = pattern.firstCount == 1 || tables.has_value();
    if (tables) m_tables = *tables;
}

void PairFilter::forEach(const std::uint8_t* data, std::size_t from, std::size_t to, PairHit hit,
                         void* context) const {
    if (from >= to) return;
#ifdef IMSIFT_X86
    const Kernels& k = kernels();
    const bool many = m_pattern.firstCount > 1;
    // Firsts the vector test cannot tell apart are left to the plain loop.
    if (!m_vectorTest && k.width == 32) {
        plainRange(m_pattern, data, from, to, hit, context);
        return;
    }
    const ScanFn scan = k.scans[many ? 1 : 0][m_pattern.twoZerosAfter ? 1 : 0][m_pattern.hasFurther ? 1 : 0];
    std::size_t found[kHitRoom];
    std::size_t i = from;
    while (i + k.width <= to) {
        std::size_t count = 0;
        i = scan(m_pattern, m_tables, data, i, to, found, count);
        for (std::size_t h = 0; h < count; ++h) hit(context, found[h]);
    }
    plainRange(m_pattern, data, i, to, hit, context);
#else
    plainRange(m_pattern, data, from, to, hit, context);
#endif
}

void forEachPair(const PairPattern& pattern, const std::uint8_t* data, std::size_t from, std::size_t to,
                 PairHit hit, void* context) {
    PairFilter(pattern).forEach(data, from, to, hit, context);
}

void forEachPairPlain(const PairPattern& pattern, const std::uint8_t* data, std::size_t from, std::size_t to,
                      PairHit hit, void* context) {
    plainRange(pattern, data, from, to, hit, context);
}

const char* pairFilterKind() {
#ifdef IMSIFT_X86
    return kernels().kind;
#else
    return "plain";
#endif
}

}  // namespace engine
