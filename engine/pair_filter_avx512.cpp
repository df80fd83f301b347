// The pair filter sixty-four bytes at a time, with AVX-512BW, compiled for that instruction set
// function by function. Its compares give bit masks at once, and each compare is done only on
// the bytes the ones before it left, so a vector costs about half of AVX2's per byte.
#include "engine/pair_filter_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine::pair_kernels {

#if defined(__x86_64__)
namespace {

// The 16 bytes at `table` in each of the four lanes. The masked form, since the plain one reads
// an undefined value that GCC 12 warns of.
__attribute__((target("avx512f"))) inline __m512i broadcast(const std::uint8_t* table) {
    return _mm512_mask_broadcast_i32x4(_mm512_setzero_si512(), static_cast<__mmask16>(0xFFFF),
                                       _mm_load_si128(reinterpret_cast<const __m128i*>(table)));
}

constexpr std::size_t kPrefetchAhead = 2048;

template <FirstsTest Test, bool Zeros, bool Further>
struct Avx512 {
    __attribute__((target("avx512f,avx512bw"))) static std::size_t scan(const Setup& setup,
                                                                        const std::uint8_t* data,
                                                                        std::size_t from, std::size_t to,
                                                                        std::size_t* out,
                                                                        std::size_t& countOut) {
        const PairPattern& pattern = setup.pattern;
        // A local count: one behind a reference could be written by the stores to `out`, and so be
        // read back from memory at every vector.
        std::size_t count = countOut;
        const __m512i second = _mm512_set1_epi8(static_cast<char>(pattern.second));
        const __m512i first = _mm512_set1_epi8(static_cast<char>(pattern.firsts[0]));
        const __m512i lowNibble = _mm512_set1_epi8(0x0F);
        const __m512i tableOne = broadcast(setup.one.data());
        const __m512i tableTwo = broadcast(setup.two.data());
        const __m512i lowClasses = broadcast(setup.lowClasses.data());
        const __m512i highClasses = broadcast(setup.highClasses.data());
        const __m512i furtherFirst = _mm512_set1_epi8(static_cast<char>(pattern.further[0]));
        const __m512i furtherSecond = _mm512_set1_epi8(static_cast<char>(pattern.further[1]));
        // The match of the 64 bytes at data + j.
        const auto matchAt = [&](std::size_t j) __attribute__((target("avx512f,avx512bw"))) {
            const __m512i a = _mm512_loadu_si512(data + j);
            const __m512i b = _mm512_loadu_si512(data + j + 1);
            __mmask64 match = _mm512_cmpeq_epi8_mask(b, second);
            if constexpr (Zeros) {
                const __m512i cd =
                    _mm512_or_si512(_mm512_loadu_si512(data + j + 2), _mm512_loadu_si512(data + j + 3));
                match = _mm512_mask_testn_epi8_mask(match, cd, cd);
            }
            if constexpr (Test == FirstsTest::One) {
                match = _mm512_mask_cmpeq_epi8_mask(match, a, first);
            } else if constexpr (Test == FirstsTest::Tables) {
                const __m512i index = _mm512_and_si512(a, lowNibble);
                match = _mm512_mask_cmpeq_epi8_mask(match, _mm512_shuffle_epi8(tableOne, index), a) |
                        _mm512_mask_cmpeq_epi8_mask(match, _mm512_shuffle_epi8(tableTwo, index), a);
            } else {
                // A first where the classes of its two nibbles meet.
                const __m512i low = _mm512_shuffle_epi8(lowClasses, _mm512_and_si512(a, lowNibble));
                const __m512i high =
                    _mm512_shuffle_epi8(highClasses, _mm512_and_si512(_mm512_srli_epi16(a, 4), lowNibble));
                match = _mm512_mask_test_epi8_mask(match, low, high);
            }
            if constexpr (Further) {
                match |=
                    _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(a, furtherFirst), b, furtherSecond);
            }
            return static_cast<std::uint64_t>(match);
        };
        std::size_t i = from;
        // Two vectors a turn, with one branch for both: hits are rare.
        for (; i + 128 <= to && count + 128 <= kHitRoom; i += 128) {
            // The bytes 2 KiB on asked for now: the compares keep the core busy while the memory
            // streams in (one thread over a mapped source 0.90 to 0.94 of the time without; 1 and
            // 4 KiB on did no better). A prefetch past the buffer's end does not fault.
            _mm_prefetch(reinterpret_cast<const char*>(data + i + kPrefetchAhead), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(data + i + kPrefetchAhead + 64), _MM_HINT_T0);
            const std::uint64_t low = matchAt(i);
            const std::uint64_t high = matchAt(i + 64);
            if ((low | high) != 0) {
                count = appendHits(low, i, out, count);
                count = appendHits(high, i + 64, out, count);
            }
        }
        for (; i + 64 <= to && count + 64 <= kHitRoom; i += 64) {
            const std::uint64_t bits = matchAt(i);
            if (bits != 0) count = appendHits(bits, i, out, count);
        }
        countOut = count;
        return i;
    }
};

}  // namespace

VectorLoop avx512Loop(const LoopKind& kind) { return chooseLoop<Avx512>(kind, 64); }

#else

VectorLoop avx512Loop(const LoopKind&) { return {}; }

#endif

}  // namespace engine::pair_kernels
