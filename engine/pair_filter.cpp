// The pair filter: SSE2 on every x86-64 processor, AVX2 where the processor has it (chosen once,
// at the first call), and a plain loop elsewhere and for the few bytes at the ends.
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
        if (data[i + 1] == pattern.second && isFirst(pattern, data[i])) hit(context, i);
    }
}

#ifdef IMSIFT_X86

template <std::size_t Firsts>
void sse2Range(const PairPattern& pattern, const std::uint8_t* data, std::size_t from, std::size_t to,
               PairHit hit, void* context) {
    const __m128i second = _mm_set1_epi8(static_cast<char>(pattern.second));
    __m128i firsts[Firsts];
    for (std::size_t k = 0; k < Firsts; ++k) firsts[k] = _mm_set1_epi8(static_cast<char>(pattern.firsts[k]));
    std::size_t i = from;
    for (; i + 16 <= to; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
        __m128i match = _mm_cmpeq_epi8(a, firsts[0]);
        for (std::size_t k = 1; k < Firsts; ++k) match = _mm_or_si128(match, _mm_cmpeq_epi8(a, firsts[k]));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(match, _mm_cmpeq_epi8(b, second))));
        while (bits != 0) {
            hit(context, i + static_cast<std::size_t>(__builtin_ctz(bits)));
            bits &= bits - 1;
        }
    }
    plainRange(pattern, data, i, to, hit, context);
}

template <std::size_t Firsts>
__attribute__((target("avx2"))) void avx2Range(const PairPattern& pattern, const std::uint8_t* data,
                                               std::size_t from, std::size_t to, PairHit hit, void* context) {
    const __m256i second = _mm256_set1_epi8(static_cast<char>(pattern.second));
    __m256i firsts[Firsts];
    for (std::size_t k = 0; k < Firsts; ++k)
        firsts[k] = _mm256_set1_epi8(static_cast<char>(pattern.firsts[k]));
    std::size_t i = from;
    for (; i + 32 <= to; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 1));
        __m256i match = _mm256_cmpeq_epi8(a, firsts[0]);
        for (std::size_t k = 1; k < Firsts; ++k)
            match = _mm256_or_si256(match, _mm256_cmpeq_epi8(a, firsts[k]));
        auto bits = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_and_si256(match, _mm256_cmpeq_epi8(b, second))));
        while (bits != 0) {
            hit(context, i + static_cast<std::size_t>(__builtin_ctz(bits)));
            bits &= bits - 1;
        }
    }
    plainRange(pattern, data, i, to, hit, context);
}

using RangeFn = void (*)(const PairPattern&, const std::uint8_t*, std::size_t, std::size_t, PairHit, void*);

struct Kernels {
    RangeFn one;
    RangeFn many;
    const char* kind;
};

const Kernels& kernels() {
    static const Kernels chosen = __builtin_cpu_supports("avx2")
                                      ? Kernels{avx2Range<1>, avx2Range<5>, "avx2"}
                                      : Kernels{sse2Range<1>, sse2Range<5>, "sse2"};
    return chosen;
}

#endif

}  // namespace

void forEachPair(const PairPattern& pattern, const std::uint8_t* data, std::size_t from, std::size_t to,
                 PairHit hit, void* context) {
    if (from >= to) return;
#ifdef IMSIFT_X86
    const Kernels& k = kernels();
    if (pattern.firstCount == 1) {
        k.one(pattern, data, from, to, hit, context);
    } else {
        // The wide kernel compares against five firsts; unused slots repeat the first.
        PairPattern padded = pattern;
        for (std::size_t j = pattern.firstCount; j < padded.firsts.size(); ++j)
            padded.firsts[j] = pattern.firsts[0];
        padded.firstCount = padded.firsts.size();
        k.many(padded, data, from, to, hit, context);
    }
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
