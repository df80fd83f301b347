// The pair filter: SSE2 on every x86-64 processor, AVX2 where the processor has it (chosen once,
// at the first call), and a plain loop elsewhere and for the few bytes at the ends. The vector
// loops only collect indices; the caller's test runs outside them, so nothing in the loop has
// to be saved around a call.
#include "engine/pair_filter.h"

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

void plainRange(const PairPattern& pattern, const std::uint8_t* data, std::size_t from, std::size_t to,
                PairHit hit, void* context) {
    for (std::size_t i = from; i < to; ++i) {
        if (data[i + 1] != pattern.second || !isFirst(pattern, data[i])) continue;
        if (pattern.twoZerosAfter && (data[i + 2] != 0 || data[i + 3] != 0)) continue;
        hit(context, i);
    }
}

#ifdef IMSIFT_X86

// Room for the indices of a few vectors' worth of hits; the loop stops early when it may fill.
constexpr std::size_t kHitRoom = 256;

// Tables for testing a byte's membership in the firsts by its two nibbles: each distinct high
// nibble gets a bit; the low table marks, for each low nibble, the high nibbles it pairs with.
// Exact for up to eight distinct high nibbles, which five firsts never exceed.
struct NibbleTables {
    alignas(16) std::array<std::uint8_t, 16> lo{};
    alignas(16) std::array<std::uint8_t, 16> hi{};
};

NibbleTables nibbleTables(const PairPattern& pattern) {
    NibbleTables t;
    int bits = 0;
    for (std::size_t k = 0; k < pattern.firstCount; ++k) {
        const std::uint8_t h = pattern.firsts[k] >> 4;
        if (t.hi[h] == 0) t.hi[h] = static_cast<std::uint8_t>(1u << bits++);
        t.lo[pattern.firsts[k] & 0x0F] |= t.hi[h];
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
template <bool Many, bool Zeros>
std::size_t sse2Scan(const PairPattern& pattern, const std::uint8_t* data, std::size_t from, std::size_t to,
                     std::size_t* out, std::size_t& count) {
    const __m128i second = _mm_set1_epi8(static_cast<char>(pattern.second));
    __m128i firsts[5];
    for (std::size_t k = 0; k < 5; ++k) firsts[k] = _mm_set1_epi8(static_cast<char>(pattern.firsts[k]));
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
        const auto bits = static_cast<unsigned>(_mm_movemask_epi8(match));
        if (bits != 0) count = appendHits(bits, i, out, count);
    }
    return i;
}

// One vector's match of the pattern at data + i; `after` is where the bytes after the first match.
template <bool Many>
__attribute__((target("avx2"))) inline unsigned avx2Match(const std::uint8_t* at, __m256i after,
                                                          __m256i first, __m256i loTable, __m256i hiTable,
                                                          __m256i nibble) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i match;
    if constexpr (Many) {
        // Set membership by nibbles, with no branch whatever the data.
        const __m256i lo = _mm256_shuffle_epi8(loTable, _mm256_and_si256(a, nibble));
        const __m256i hi = _mm256_shuffle_epi8(hiTable, _mm256_and_si256(_mm256_srli_epi16(a, 4), nibble));
        const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(lo, hi), _mm256_setzero_si256());
        match = _mm256_andnot_si256(none, after);
    } else {
        match = _mm256_and_si256(_mm256_cmpeq_epi8(a, first), after);
    }
    return static_cast<unsigned>(_mm256_movemask_epi8(match));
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

template <bool Many, bool Zeros>
__attribute__((target("avx2"))) std::size_t avx2Scan(const PairPattern& pattern, const std::uint8_t* data,
                                                     std::size_t from, std::size_t to, std::size_t* out,
                                                     std::size_t& count) {
    const __m256i second = _mm256_set1_epi8(static_cast<char>(pattern.second));
    const __m256i first = _mm256_set1_epi8(static_cast<char>(pattern.firsts[0]));
    const NibbleTables tables = nibbleTables(pattern);
    const __m256i loTable =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(tables.lo.data())));
    const __m256i hiTable =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(tables.hi.data())));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    std::size_t i = from;
    // Two vectors a step: where a size's three zero bytes stand nowhere in them, which in most
    // data is nearly everywhere, the costlier test of five first bytes is skipped. For one first
    // byte the test is as cheap as the skip, and in code, full of zeros, the skip's branch costs.
    for (; Many && Zeros && i + 64 <= to && count + 64 <= kHitRoom; i += 64) {
        const __m256i after0 = avx2After<Zeros>(data + i, second);
        const __m256i after1 = avx2After<Zeros>(data + i + 32, second);
        if (_mm256_testz_si256(_mm256_or_si256(after0, after1), _mm256_or_si256(after0, after1))) continue;
        const unsigned bits0 = avx2Match<Many>(data + i, after0, first, loTable, hiTable, nibble);
        const unsigned bits1 = avx2Match<Many>(data + i + 32, after1, first, loTable, hiTable, nibble);
        if (bits0 != 0) count = appendHits(bits0, i, out, count);
        if (bits1 != 0) count = appendHits(bits1, i + 32, out, count);
    }
    for (; i + 32 <= to && count + 32 <= kHitRoom; i += 32) {
        const unsigned bits =
            avx2Match<Many>(data + i, avx2After<Zeros>(data + i, second), first, loTable, hiTable, nibble);
        if (bits != 0) count = appendHits(bits, i, out, count);
    }
    return i;
}

using ScanFn = std::size_t (*)(const PairPattern&, const std::uint8_t*, std::size_t, std::size_t,
                               std::size_t*, std::size_t&);

struct Kernels {
    ScanFn scans[2][2];  // [many firsts][two zeros after]
    std::size_t width;
    const char* kind;
};

const Kernels& kernels() {
    static const Kernels chosen = __builtin_cpu_supports("avx2")
                                      ? Kernels{{{avx2Scan<false, false>, avx2Scan<false, true>},
                                                 {avx2Scan<true, false>, avx2Scan<true, true>}},
                                                32,
                                                "avx2"}
                                      : Kernels{{{sse2Scan<false, false>, sse2Scan<false, true>},
                                                 {sse2Scan<true, false>, sse2Scan<true, true>}},
                                                16,
                                                "sse2"};
    return chosen;
}

#endif

}  // namespace

void forEachPair(const PairPattern& pattern, const std::uint8_t* data, std::size_t from, std::size_t to,
                 PairHit hit, void* context) {
    if (from >= to) return;
#ifdef IMSIFT_X86
    const Kernels& k = kernels();
    // Unused slots repeat the first, so the five-first kernels can compare against all five.
    PairPattern padded = pattern;
    for (std::size_t j = pattern.firstCount; j < padded.firsts.size(); ++j)
        padded.firsts[j] = pattern.firsts[0];
    const ScanFn scan = k.scans[pattern.firstCount > 1 ? 1 : 0][pattern.twoZerosAfter ? 1 : 0];
    std::size_t found[kHitRoom];
    std::size_t i = from;
    while (i + k.width <= to) {
        std::size_t count = 0;
        i = scan(padded, data, i, to, found, count);
        for (std::size_t h = 0; h < count; ++h) hit(context, found[h]);
    }
    plainRange(pattern, data, i, to, hit, context);
#else
    plainRange(pattern, data, from, to, hit, context);
#endif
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
