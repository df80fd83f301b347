// Finds the positions in a buffer where one of a few trigger bytes is followed by a given byte,
// sixteen or thirty-two bytes at a time, so that a scan tests only the few positions that can
// start a header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// One of `firsts` (the first `firstCount` of them) followed by `second`, and, when
// `twoZerosAfter` is set, by two zero bytes (the high bytes of a small 32-bit size). When
// `hasFurther` is set, the pair `further` (with no zeros after it) makes a hit too: another kind
// of header that shares the pass instead of needing one of its own.
struct PairPattern {
    std::array<std::uint8_t, 5> firsts{};
    std::size_t firstCount = 1;
    std::uint8_t second = 0;
    bool twoZerosAfter = false;
    bool hasFurther = false;
    std::array<std::uint8_t, 2> further{};
};

// Called for each index found, in increasing order. May throw; the filter stops there.
using PairHit = void (*)(void* context, std::size_t index);

// Calls `hit` for every i in [from, to) with data[i] one of the pattern's firsts and
// data[i + 1] == second (and data[i + 2] == data[i + 3] == 0 when asked), or with the further
// pair at data[i]. The bytes up to data[to + 2] must be readable: the pattern's last bytes may
// lie there.
void forEachPair(const PairPattern& pattern, const std::uint8_t* data, std::size_t from, std::size_t to,
                 PairHit hit, void* context);

// The same with the plain byte-by-byte loop; the reference the vector versions must match.
void forEachPairPlain(const PairPattern& pattern, const std::uint8_t* data, std::size_t from, std::size_t to,
                      PairHit hit, void* context);

// A pair filter made once for a pattern and run over many blocks: what the vector test needs
// is worked out here, not for each block.
class PairFilter {
  public:
    explicit PairFilter(const PairPattern& pattern);

    // What forEachPair does, for this filter's pattern.
    void forEach(const std::uint8_t* data, std::size_t from, std::size_t to, PairHit hit,
                 void* context) const;

    // For the vector test of several firsts: entry n of `one` and `two` is a first whose low
    // nibble is n, or a value with another low nibble where there is none.
    struct LowNibbleTables {
        alignas(16) std::array<std::uint8_t, 16> one{};
        alignas(16) std::array<std::uint8_t, 16> two{};
    };

  private:
    PairPattern m_pattern;  // unused firsts repeat the first
    LowNibbleTables m_tables;
    bool m_vectorTest = true;  // false when the firsts do not fit the tables
};

// Which vector width the filter chose for this processor: "avx2", "sse2" or "plain".
const char* pairFilterKind();

}  // namespace engine
