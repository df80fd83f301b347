// The pair filter thirty-two bytes at a time, with AVX2, compiled for that instruction set
// function by function, so the rest of the program runs on any x86-64 processor.
#include "engine/pair_filter_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine::pair_kernels {

#if defined(__x86_64__)
namespace {

template <FirstsTest Test, bool Zeros, bool Further>
struct Avx2 {
    // With `ZeroSecond`, the second and the two zeros after it are three zero bytes: two ORs and
    // one compare.
    template <bool ZeroSecond>
    __attribute__((target("avx2"))) static std::size_t run(const Setup& setup, const std::uint8_t* data,
                                                           std::size_t from, std::size_t to, std::size_t* out,
                                                           std::size_t& countOut) {
        const PairPattern& pattern = setup.pattern;
        // A local count: one behind a reference could be written by the stores to `out`, and so be
        // read back from memory at every vector.
        std::size_t count = countOut;
        const __m256i second = _mm256_set1_epi8(static_cast<char>(pattern.second));
        const __m256i first = _mm256_set1_epi8(static_cast<char>(pattern.firsts[0]));
        const __m256i lowNibble = _mm256_set1_epi8(0x0F);
        const __m256i tableOne =
            _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(setup.one.data())));
        const __m256i tableTwo =
            _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(setup.two.data())));
        const __m256i lowClasses = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(setup.lowClasses.data())));
        const __m256i highClasses = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(setup.highClasses.data())));
        const __m256i furtherFirst = _mm256_set1_epi8(static_cast<char>(pattern.further[0]));
        const __m256i furtherSecond = _mm256_set1_epi8(static_cast<char>(pattern.further[1]));
        // The match of the 32 bytes at data + j, a bit a byte.
        const auto matchAt = [&](std::size_t j) __attribute__((target("avx2"), always_inline)) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + j));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + j + 1));
            __m256i match;
            if constexpr (Zeros) {
                const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + j + 2));
                const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + j + 3));
                if constexpr (ZeroSecond) {
                    match =
                        _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_or_si256(b, c), d), _mm256_setzero_si256());
                } else {
                    match =
                        _mm256_and_si256(_mm256_cmpeq_epi8(b, second),
                                         _mm256_cmpeq_epi8(_mm256_or_si256(c, d), _mm256_setzero_si256()));
                }
            } else {
                match = _mm256_cmpeq_epi8(b, second);
            }
            if constexpr (Test == FirstsTest::One) {
                match = _mm256_and_si256(match, _mm256_cmpeq_epi8(a, first));
            } else if constexpr (Test == FirstsTest::Tables) {
                // Set membership by two lookups of the low nibble, with no branch whatever the data.
                const __m256i index = _mm256_and_si256(a, lowNibble);
                const __m256i isOne = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(tableOne, index), a);
                const __m256i isTwo = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(tableTwo, index), a);
                match = _mm256_and_si256(match, _mm256_or_si256(isOne, isTwo));
            } else {
                // The classes of both nibbles, with no branch whatever the data: a first where they meet.
                const __m256i low = _mm256_shuffle_epi8(lowClasses, _mm256_and_si256(a, lowNibble));
                const __m256i high =
                    _mm256_shuffle_epi8(highClasses, _mm256_and_si256(_mm256_srli_epi16(a, 4), lowNibble));
                const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(low, high), _mm256_setzero_si256());
                match = _mm256_andnot_si256(none, match);
            }
            if constexpr (Further) {
                match = _mm256_or_si256(match, _mm256_and_si256(_mm256_cmpeq_epi8(a, furtherFirst),
                                                                _mm256_cmpeq_epi8(b, furtherSecond)));
            }
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(match)));
        };
        std::size_t i = from;
        // Two vectors a turn, with one branch for both: hits are rare.
        for (; i + 64 <= to && count + 64 <= kHitRoom; i += 64) {
            const std::uint64_t bits = matchAt(i) | (matchAt(i + 32) << 32);
            if (bits != 0) count = appendHits(bits, i, out, count);
        }
        for (; i + 32 <= to && count + 32 <= kHitRoom; i += 32) {
            const std::uint64_t bits = matchAt(i);
            if (bits != 0) count = appendHits(bits, i, out, count);
        }
        countOut = count;
        return i;
    }
};

}  // namespace

// The width must equal the step of scan. Were it smaller, forEach could keep calling with a
// remainder that scan cannot take, and never end.
VectorLoop avx2Loop(const LoopKind& kind) { return chooseLoop<Avx2>(kind, 32); }

#else

// The null loop is not reached through a PairFilter here, because processorRuns accepts only Plain
// on such a build and the constructor throws.
VectorLoop avx2Loop(const LoopKind&) { return {}; }

#endif

}  // namespace engine::pair_kernels
