// The pair filter sixteen bytes at a time, with SSE2, which every x86-64 processor has. SSE2
// has no byte shuffle, so a set of firsts is told by one compare each.
#include "engine/pair_filter_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine::pair_kernels {

#if defined(__x86_64__)
namespace {

template <FirstsTest Test, bool Zeros, bool Further>
struct Sse2 {
    // With `ZeroSecond`, the second and the two zeros after it are three zero bytes: two ORs and
    // one compare.
    template <bool ZeroSecond>
    static std::size_t run(const Setup& setup, const std::uint8_t* data, std::size_t from, std::size_t to,
                           std::size_t* out, std::size_t& countOut) {
        const PairPattern& pattern = setup.pattern;
        // A local count: one behind a reference could be written by the stores to `out`, and so be
        // read back from memory at every vector.
        std::size_t count = countOut;
        constexpr std::size_t kFirsts = std::tuple_size_v<decltype(pattern.firsts)>;
        const __m128i second = _mm_set1_epi8(static_cast<char>(pattern.second));
        __m128i firsts[kFirsts];
        for (std::size_t k = 0; k < kFirsts; ++k)
            firsts[k] = _mm_set1_epi8(static_cast<char>(pattern.firsts[k]));
        const __m128i furtherFirst = _mm_set1_epi8(static_cast<char>(pattern.further[0]));
        const __m128i furtherSecond = _mm_set1_epi8(static_cast<char>(pattern.further[1]));
        // The match of the 16 bytes at data + j, a bit a byte.
        const auto matchAt = [&](std::size_t j) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + j));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + j + 1));
            __m128i match = _mm_cmpeq_epi8(a, firsts[0]);
            if constexpr (Test != FirstsTest::One) {
                // Unused firsts repeat the first, so comparing with all of them changes nothing; all
                // eight, unrolled, cost less than a loop over the pattern's own count.
                for (std::size_t k = 1; k < kFirsts; ++k)
                    match = _mm_or_si128(match, _mm_cmpeq_epi8(a, firsts[k]));
            }
            if constexpr (Zeros) {
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + j + 2));
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + j + 3));
                if constexpr (ZeroSecond) {
                    match = _mm_and_si128(
                        match, _mm_cmpeq_epi8(_mm_or_si128(_mm_or_si128(b, c), d), _mm_setzero_si128()));
                } else {
                    match = _mm_and_si128(match, _mm_cmpeq_epi8(b, second));
                    match = _mm_and_si128(match, _mm_cmpeq_epi8(_mm_or_si128(c, d), _mm_setzero_si128()));
                }
            } else {
                match = _mm_and_si128(match, _mm_cmpeq_epi8(b, second));
            }
            if constexpr (Further) {
                match = _mm_or_si128(
                    match, _mm_and_si128(_mm_cmpeq_epi8(a, furtherFirst), _mm_cmpeq_epi8(b, furtherSecond)));
            }
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(match)));
        };
        std::size_t i = from;
        // Four vectors a turn, with one branch for all: hits are rare.
        for (; i + 64 <= to && count + 64 <= kHitRoom; i += 64) {
            const std::uint64_t bits =
                matchAt(i) | (matchAt(i + 16) << 16) | (matchAt(i + 32) << 32) | (matchAt(i + 48) << 48);
            if (bits != 0) count = appendHits(bits, i, out, count);
        }
        for (; i + 16 <= to && count + 16 <= kHitRoom; i += 16) {
            const std::uint64_t bits = matchAt(i);
            if (bits != 0) count = appendHits(bits, i, out, count);
        }
        countOut = count;
        return i;
    }
};

}  // namespace

VectorLoop sse2Loop(const LoopKind& kind) { return chooseLoop<Sse2>(kind, 16); }

#else

VectorLoop sse2Loop(const LoopKind&) { return {}; }

#endif

}  // namespace engine::pair_kernels
