// Finds the positions in a buffer where one of a few trigger bytes is followed by a given byte,
// a block of sixty-four bytes at a time, so that a scan tests only the few positions that can
// start a header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {
namespace pair_kernels {
struct Setup;
}

// One of `firsts` (the first `firstCount` of them, up to eight, all at the same cost) followed by
// `second`, and, when
// `twoZerosAfter` is set, by two zero bytes (the high bytes of a small 32-bit size). When
// `hasFurther` is set, the pair `further` (with no zeros after it) makes a hit too: another kind
// of header that shares the pass instead of needing one of its own.
struct PairPattern {
    std::array<std::uint8_t, 8> firsts{};
    std::size_t firstCount = 1;
    std::uint8_t second = 0;
    bool twoZerosAfter = false;
    bool hasFurther = false;
    std::array<std::uint8_t, 2> further{};
};

// The loops that can run the filter: the plain byte-by-byte reference and the vector widths; the
// last, AVX-512BW with VBMI's byte lookup, tells a set of firsts by one lookup where it can.
enum class PairKernel { Plain, Sse2, Avx2, Avx512bw, Avx512vbmi };

// Every kernel this build knows, plainest first, whether or not this processor runs it.
inline constexpr std::array<PairKernel, 5> kAllPairKernels{
    PairKernel::Plain, PairKernel::Sse2, PairKernel::Avx2, PairKernel::Avx512bw, PairKernel::Avx512vbmi};

// Whether this build has `kernel` and this processor can run it.
bool pairKernelAvailable(PairKernel kernel);

// The widest kernel this processor runs: the one a filter uses unless told otherwise.
PairKernel bestPairKernel();

// The kernel's name as `--version` shows it: "plain", "sse2", "avx2", "avx512bw" or "avx512vbmi".
const char* pairKernelName(PairKernel kernel);

// Called for each index found, in increasing order. May throw; the filter stops there.
using PairHit = void (*)(void* context, std::size_t index);

// Calls `hit` for every i in [from, to) with data[i] one of the pattern's firsts and
// data[i + 1] == second (and data[i + 2] == data[i + 3] == 0 when asked), or with the further
// pair at data[i]. The bytes up to data[to + 2] must be readable: the pattern's last bytes may
// lie there.
void forEachPair(const PairPattern& pattern, const std::uint8_t* data, std::size_t from, std::size_t to,
                 PairHit hit, void* context);

// A pair filter made once for a pattern and run over many buffers: what the loops need is worked
// out here, not for each call.
class PairFilter {
  public:
    // A filter on the widest kernel the processor runs, or on `kernel`; throws
    // std::invalid_argument for a kernel that is not available.
    explicit PairFilter(const PairPattern& pattern, PairKernel kernel = bestPairKernel());

    // What forEachPair does, for this filter's pattern.
    void forEach(const std::uint8_t* data, std::size_t from, std::size_t to, PairHit hit,
                 void* context) const;

    PairKernel kernel() const { return m_kernel; }

  private:
    // What the kernel's loop needs of the pattern (its tables), shared by the filter's copies.
    std::shared_ptr<const pair_kernels::Setup> m_setup;
    std::size_t (*m_scan)(const pair_kernels::Setup&, const std::uint8_t*, std::size_t, std::size_t,
                          std::size_t*, std::size_t&) = nullptr;
    std::size_t m_width = 0;
    PairKernel m_kernel;
};

// Which kernel the filter chose for this processor, by name.
const char* pairFilterKind();

}  // namespace engine
