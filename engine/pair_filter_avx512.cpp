// The pair filter sixty-four bytes at a time, with AVX-512BW, compiled for that instruction set
// function by function. Its compares give bit masks at once, and each compare is done only on
// the bytes the ones before it left, so a vector costs about half of AVX2's per byte. Where the
// processor has VBMI's 64-entry byte lookup, a set of firsts that differ in their low six bits
// is told by one lookup and a compare instead of two nibble lookups and two compares.
#include "engine/pair_filter_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine::pair_kernels {

#if defined(__x86_64__)
namespace {

#define IMSIFT_AVX512 __attribute__((target("avx512f,avx512bw"), always_inline)) inline
#define IMSIFT_AVX512_VBMI \
    __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2"), always_inline)) inline

constexpr std::size_t kPrefetchAhead = 2048;

// The 16 bytes at `table` in each of the four lanes. The masked form, since the plain one reads
// an undefined value that GCC 12 warns of.
IMSIFT_AVX512 __m512i broadcast(const std::uint8_t* table) {
    return _mm512_mask_broadcast_i32x4(_mm512_setzero_si512(), static_cast<__mmask16>(0xFFFF),
                                       _mm_load_si128(reinterpret_cast<const __m128i*>(table)));
}

// What the loops compare with, set up once a call.
struct Constants {
    __m512i second, first, lowNibble, tableOne, tableTwo, lowClasses, highClasses, lookup, furtherFirst,
        furtherSecond;
};

IMSIFT_AVX512 Constants constantsOf(const Setup& setup) {
    const PairPattern& pattern = setup.pattern;
    return {_mm512_set1_epi8(static_cast<char>(pattern.second)),
            _mm512_set1_epi8(static_cast<char>(pattern.firsts[0])),
            _mm512_set1_epi8(0x0F),
            broadcast(setup.one.data()),
            broadcast(setup.two.data()),
            broadcast(setup.lowClasses.data()),
            broadcast(setup.highClasses.data()),
            _mm512_loadu_si512(setup.lookup.data()),
            _mm512_set1_epi8(static_cast<char>(pattern.further[0])),
            _mm512_set1_epi8(static_cast<char>(pattern.further[1]))};
}

// Where the bytes after each of the 64 at `at` are the pair's second and, with `Zeros`, two zeros.
// When the second is zero too, the three bytes are one OR and one test.
template <bool Zeros, bool ZeroSecond>
IMSIFT_AVX512 __mmask64 secondsAt(const Constants& c, const std::uint8_t* at) {
    const __m512i b = _mm512_loadu_si512(at + 1);
    if constexpr (Zeros && ZeroSecond) {
        const __m512i bcd =
            _mm512_ternarylogic_epi32(b, _mm512_loadu_si512(at + 2), _mm512_loadu_si512(at + 3), 0xFE);
        return _mm512_testn_epi8_mask(bcd, bcd);
    } else if constexpr (Zeros) {
        const __m512i cd = _mm512_or_si512(_mm512_loadu_si512(at + 2), _mm512_loadu_si512(at + 3));
        return _mm512_mask_testn_epi8_mask(_mm512_cmpeq_epi8_mask(b, c.second), cd, cd);
    } else {
        return _mm512_cmpeq_epi8_mask(b, c.second);
    }
}

// Of the bytes `a` where `match` is set, those that are a first; the lookup is in its own function.
template <FirstsTest Test>
IMSIFT_AVX512 __mmask64 firstsAmong(const Constants& c, __mmask64 match, __m512i a) {
    if constexpr (Test == FirstsTest::One) {
        return _mm512_mask_cmpeq_epi8_mask(match, a, c.first);
    } else if constexpr (Test == FirstsTest::Tables) {
        const __m512i index = _mm512_and_si512(a, c.lowNibble);
        return _mm512_mask_cmpeq_epi8_mask(match, _mm512_shuffle_epi8(c.tableOne, index), a) |
               _mm512_mask_cmpeq_epi8_mask(match, _mm512_shuffle_epi8(c.tableTwo, index), a);
    } else {
        // A first where the classes of its two nibbles meet.
        const __m512i low = _mm512_shuffle_epi8(c.lowClasses, _mm512_and_si512(a, c.lowNibble));
        const __m512i high =
            _mm512_shuffle_epi8(c.highClasses, _mm512_and_si512(_mm512_srli_epi16(a, 4), c.lowNibble));
        return _mm512_mask_test_epi8_mask(match, low, high);
    }
}

// Of the bytes `a` where `match` is set, those whose low six bits look up themselves. The masked
// form, since the plain one reads an undefined value that GCC 12 warns of.
IMSIFT_AVX512_VBMI __mmask64 lookedUpAmong(const Constants& c, __mmask64 match, __m512i a) {
    return _mm512_mask_cmpeq_epi8_mask(match, _mm512_maskz_permutexvar_epi8(~__mmask64{0}, a, c.lookup), a);
}

// What secondsAt finds, with the bytes two and three on made from the bytes one on by funnel
// shifts (VBMI2) instead of loaded: loads that cross a cache line each are what a vector of this
// loop costs most. The last 4-byte word needs the two bytes after b's: with `Whole` they are read
// as part of the next 64, which the next vector loads anyway; else by a masked load of only them,
// since the bytes after them may not be readable.
template <bool Zeros, bool ZeroSecond, bool Whole>
IMSIFT_AVX512_VBMI __mmask64 secondsFromShiftsAt(const Constants& c, const std::uint8_t* at) {
    if constexpr (Zeros && ZeroSecond) {
        const __m512i b = _mm512_loadu_si512(at + 1);
        const __m512i tail = Whole ? _mm512_loadu_si512(at + 65)
                                   : _mm512_maskz_loadu_epi8(static_cast<__mmask64>(0x3), at + 65);
        // The 4-byte word after each of b's.
        const __m512i after = _mm512_maskz_alignr_epi32(static_cast<__mmask16>(0xFFFF), tail, b, 1);
        const __m512i bcd = _mm512_ternarylogic_epi32(b, _mm512_shrdi_epi32(b, after, 8),
                                                      _mm512_shrdi_epi32(b, after, 16), 0xFE);
        return _mm512_testn_epi8_mask(bcd, bcd);
    } else {
        return secondsAt<Zeros, ZeroSecond>(c, at);
    }
}

// `match` with the further pair's places added.
template <bool Further>
IMSIFT_AVX512 std::uint64_t withFurther(const Constants& c, __mmask64 match, const std::uint8_t* at,
                                        __m512i a) {
    if constexpr (Further) {
        match |= _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(a, c.furtherFirst),
                                             _mm512_loadu_si512(at + 1), c.furtherSecond);
    }
    return static_cast<std::uint64_t>(match);
}

// The scan's turns: two vectors, with one branch for both (hits are rare), while `reach` bytes
// from the turn's start lie before the range's end; then a vector at a time by `matchLastAt`,
// which reads nothing past data[to + 2]. The bytes 2 KiB on are asked for now: the compares keep
// the core busy while the memory streams in (one thread over a mapped source 0.90 to 0.94 of the
// time without; 1 and 4 KiB on did no better). A prefetch past the buffer's end does not fault.
#define IMSIFT_PAIR_TURNS(matchAt, matchLastAt, reach)                                            \
    for (; i + (reach) <= to && count + 128 <= kHitRoom; i += 128) {                              \
        _mm_prefetch(reinterpret_cast<const char*>(data + i + kPrefetchAhead), _MM_HINT_T0);      \
        _mm_prefetch(reinterpret_cast<const char*>(data + i + kPrefetchAhead + 64), _MM_HINT_T0); \
        const std::uint64_t low = (matchAt)(i);                                                   \
        const std::uint64_t high = (matchAt)(i + 64);                                             \
        if ((low | high) != 0) {                                                                  \
            count = appendHits(low, i, out, count);                                               \
            count = appendHits(high, i + 64, out, count);                                         \
        }                                                                                         \
    }                                                                                             \
    for (; i + 64 <= to && count + 64 <= kHitRoom; i += 64) {                                     \
        const std::uint64_t bits = (matchLastAt)(i);                                              \
        if (bits != 0) count = appendHits(bits, i, out, count);                                   \
    }

template <FirstsTest Test, bool Zeros, bool Further>
struct Avx512 {
    template <bool ZeroSecond>
    __attribute__((target("avx512f,avx512bw"))) static std::size_t run(const Setup& setup,
                                                                       const std::uint8_t* data,
                                                                       std::size_t i, std::size_t to,
                                                                       std::size_t* out,
                                                                       std::size_t& countOut) {
        const Constants c = constantsOf(setup);
        // A local count: one behind a reference could be written by the stores to `out`, and so be
        // read back from memory at every vector.
        std::size_t count = countOut;
        const auto matchAt = [&](std::size_t j) __attribute__((target("avx512f,avx512bw"), always_inline)) {
            const __m512i a = _mm512_loadu_si512(data + j);
            const __mmask64 firsts = firstsAmong<Test>(c, secondsAt<Zeros, ZeroSecond>(c, data + j), a);
            return withFurther<Further>(c, firsts, data + j, a);
        };
        IMSIFT_PAIR_TURNS(matchAt, matchAt, 128)
        countOut = count;
        return i;
    }
};

// The same loop for a processor with VBMI: only the lookup of the firsts differs.
template <FirstsTest Test, bool Zeros, bool Further>
struct Avx512Vbmi {
    template <bool ZeroSecond>
    __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2"))) static std::size_t run(
        const Setup& setup, const std::uint8_t* data, std::size_t i, std::size_t to, std::size_t* out,
        std::size_t& countOut) {
        const Constants c = constantsOf(setup);
        std::size_t count = countOut;
        // The match of the 64 bytes at data + j; with `Whole`, the 64 bytes after them are readable.
        const auto matchAt = [&]<bool Whole>(std::size_t j)
            __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2"), always_inline)) {
            const __m512i a = _mm512_loadu_si512(data + j);
            const __mmask64 seconds = secondsFromShiftsAt<Zeros, ZeroSecond, Whole>(c, data + j);
            __mmask64 firsts = 0;
            if constexpr (Test == FirstsTest::Lookup) {
                firsts = lookedUpAmong(c, seconds, a);
            } else {
                firsts = firstsAmong<Test>(c, seconds, a);
            }
            return withFurther<Further>(c, firsts, data + j, a);
        };
        const auto matchBeforeMoreAt = [&](std::size_t j)
            __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2"), always_inline)) {
            return matchAt.template operator()<true>(j);
        };
        const auto matchLastAt = [&](std::size_t j)
            __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2"), always_inline)) {
            return matchAt.template operator()<false>(j);
        };
        // A turn reads up to 192 bytes on, at most data[to + 2].
        IMSIFT_PAIR_TURNS(matchBeforeMoreAt, matchLastAt, 190)
        countOut = count;
        return i;
    }
};

#undef IMSIFT_PAIR_TURNS
#undef IMSIFT_AVX512_VBMI
#undef IMSIFT_AVX512

}  // namespace

VectorLoop avx512Loop(const LoopKind& kind) { return chooseLoop<Avx512>(kind, 64); }
VectorLoop avx512VbmiLoop(const LoopKind& kind) { return chooseLoop<Avx512Vbmi, true>(kind, 64); }

#else

VectorLoop avx512Loop(const LoopKind&) { return {}; }
VectorLoop avx512VbmiLoop(const LoopKind&) { return {}; }

#endif

}  // namespace engine::pair_kernels
