// headStartsIn: each head has a fixed run of bytes that a searcher finds quickly; the few places
// it matches are then checked whole.
#include "engine/walk_heads.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <vector>

#include "engine/little_endian.h"

namespace engine {
namespace {

// The pieces read: small at first, so that a head close by costs little to find, then doubling.
// Each piece also holds the bytes of a head that starts at its end.
constexpr std::int64_t kFirstPiece = 256;
constexpr std::int64_t kLargestPiece = 64 * 1024;

constexpr std::array<std::uint8_t, 16> kPngHead{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                                0,    0,   0,   13,  'I',  'H',  'D',  'R'};
// Planes 1, then the bit count and compression of RLE8 and of RLE4, at offset 12 of a DIB header.
constexpr std::size_t kRleFieldsAt = 12;
constexpr std::array<std::uint8_t, 8> kRle8Fields{1, 0, 8, 0, 1, 0, 0, 0};
constexpr std::array<std::uint8_t, 8> kRle4Fields{1, 0, 4, 0, 2, 0, 0, 0};
constexpr std::size_t kRleHeadBytes = kRleFieldsAt + kRle8Fields.size();

bool isRleHeaderSize(const std::uint8_t* b) {
    const std::uint32_t size = le::u32(b);
    return size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
}

// Whether `needle` stands at an index in [first, last) of `piece` where `accept` holds.
template <std::size_t N>
bool findIn(std::span<const std::uint8_t> piece, std::size_t first, std::size_t last,
            const std::array<std::uint8_t, N>& needle, const std::function<bool(std::size_t)>& accept) {
    const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
    auto from = piece.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = piece.begin() + static_cast<std::ptrdiff_t>(std::min(last + N - 1, piece.size()));
    for (;;) {
        const auto hit = std::search(from, end, searcher);
        if (hit == end) return false;
        const auto index = static_cast<std::size_t>(hit - piece.begin());
        if (index >= last) return false;
        if (accept(index)) return true;
        from = hit + 1;
    }
}

}  // namespace

std::size_t headBytes(WalkHead kind) { return kind == WalkHead::Png ? kPngHead.size() : kRleHeadBytes; }

bool headStartsInBytes(std::span<const std::uint8_t> bytes, std::size_t starts, WalkHead kind) {
    if (kind == WalkHead::Png) return findIn(bytes, 0, starts, kPngHead, [](std::size_t) { return true; });
    // The fields stand 12 bytes into the header; the header size is checked at each match.
    const auto sized = [&](std::size_t index) { return isRleHeaderSize(&bytes[index - kRleFieldsAt]); };
    return findIn(bytes, kRleFieldsAt, starts + kRleFieldsAt, kRle8Fields, sized) ||
           findIn(bytes, kRleFieldsAt, starts + kRleFieldsAt, kRle4Fields, sized);
}

bool headStartsIn(const SourceView& source, std::int64_t from, std::int64_t to, WalkHead kind) {
    const std::size_t extra = headBytes(kind) - 1;
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, source.length() - static_cast<std::int64_t>(extra));
    std::vector<std::uint8_t> piece;
    for (std::int64_t size = kFirstPiece; from < to; size = std::min(2 * size, kLargestPiece)) {
        const std::int64_t starts = std::min(to - from, size);
        piece.resize(static_cast<std::size_t>(starts) + extra);
        source.read(from, piece);
        if (headStartsInBytes(piece, static_cast<std::size_t>(starts), kind)) return true;
        from += starts;
    }
    return false;
}

}  // namespace engine
