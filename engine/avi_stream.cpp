// Confirms a stream format exactly: finds the RIFF form before it and walks the chunks from
// there down to it, so a "strf" that merely happens to stand before a header is not enough.
#include "engine/avi_stream.h"

#include <array>
#include <span>

namespace engine {
namespace {

using FourCc = std::array<std::uint8_t, 4>;

constexpr FourCc kRiff{'R', 'I', 'F', 'F'};
constexpr FourCc kAvi{'A', 'V', 'I', ' '};
constexpr FourCc kList{'L', 'I', 'S', 'T'};
constexpr FourCc kHeaderList{'h', 'd', 'r', 'l'};
constexpr FourCc kStreamList{'s', 't', 'r', 'l'};
constexpr FourCc kStreamFormat{'s', 't', 'r', 'f'};

constexpr std::int64_t kChunkHeader = 8;  // four-character code and u32 size
constexpr std::int64_t kListHeader = 12;  // "LIST" or "RIFF", size, list type
// A stream format is a BITMAPINFO: a header and at most a 256-entry colour table, or an
// OpenDML header with some extra data.
constexpr std::int64_t kMaxFormatBytes = 64 * 1024;
// How far back the RIFF form may start: its main header and the lists of the streams before
// this one (with their indexes and padding) come before the stream format.
constexpr std::int64_t kMaxHeaderListBytes = 256 * 1024;

std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t k) {
    return static_cast<std::uint32_t>(b[k]) | static_cast<std::uint32_t>(b[k + 1]) << 8 |
           static_cast<std::uint32_t>(b[k + 2]) << 16 | static_cast<std::uint32_t>(b[k + 3]) << 24;
}

bool codeAt(std::span<const std::uint8_t> b, std::size_t k, const FourCc& code) {
    return b[k] == code[0] && b[k + 1] == code[1] && b[k + 2] == code[2] && b[k + 3] == code[3];
}

// A chunk's or list's header as it lies at `at`: its code, its size and, for a list, its type.
struct ChunkHeader {
    std::array<std::uint8_t, 12> bytes{};
    bool is(const FourCc& code) const { return codeAt(bytes, 0, code); }
    bool isList(const FourCc& type) const { return (is(kList) || is(kRiff)) && codeAt(bytes, 8, type); }
    std::int64_t size() const { return u32At(bytes, 4); }
};

ChunkHeader chunkAt(const SourceView& source, std::int64_t at) {
    ChunkHeader h;
    source.read(at, h.bytes);
    return h;
}

// Walks the chunks of the list whose payload runs over [from, end) towards `q`, through the
// lists the AVI layout nests a stream format in: `path` holds the list types still to enter.
// Reads one chunk header per step, and never one at or past `q`.
bool walkTo(const SourceView& source, std::int64_t from, std::int64_t end, std::int64_t q,
            std::span<const FourCc> path) {
    std::int64_t at = from;
    while (at + kChunkHeader <= q && at + kChunkHeader <= end) {
        const ChunkHeader h = chunkAt(source, at);
        const std::int64_t next = at + kChunkHeader + h.size() + (h.size() & 1);
        if (path.empty()) {
            if (at + kChunkHeader == q) return h.is(kStreamFormat);
        } else if (q < next) {
            // The chunk that holds q: it must be the list the layout expects there.
            return h.is(kList) && at + kListHeader <= q && h.isList(path.front()) &&
                   walkTo(source, at + kListHeader, std::min(end, next), q, path.subspan(1));
        }
        at = next;
    }
    return false;
}

// Every position in [low, q - kListHeader] where "RIFF", a size and "AVI " stand, nearest first,
// read back from `q` a piece at a time: the form usually starts a few hundred bytes before.
template <typename Visit>
bool anyFormBefore(const SourceView& source, std::int64_t low, std::int64_t q, Visit visit) {
    constexpr std::int64_t kPiece = 4096;
    std::array<std::uint8_t, kPiece + kListHeader> piece{};
    for (std::int64_t pieceEnd = q; pieceEnd - kListHeader >= low; pieceEnd -= kPiece) {
        const std::int64_t pieceStart = std::max(low, pieceEnd - kPiece - kListHeader);
        const auto bytes = std::span(piece).first(static_cast<std::size_t>(pieceEnd - pieceStart));
        source.read(pieceStart, bytes);
        for (std::size_t i = bytes.size() - kListHeader + 1; i-- > 0;) {
            if (codeAt(bytes, i, kRiff) && codeAt(bytes, i + 8, kAvi) &&
                visit(pieceStart + static_cast<std::int64_t>(i), u32At(bytes, i + 4)))
                return true;
        }
    }
    return false;
}

}  // namespace

bool isAviStreamFormat(const SourceView& source, std::int64_t q) {
    if (q < kChunkHeader + 2 * kListHeader) return false;
    std::array<std::uint8_t, kChunkHeader> chunk{};
    source.read(q - kChunkHeader, chunk);
    const std::int64_t size = u32At(chunk, 4);
    if (!codeAt(chunk, 0, kStreamFormat) || size > kMaxFormatBytes) return false;

    static constexpr std::array<FourCc, 2> kPath{kHeaderList, kStreamList};
    // The nearest RIFF "AVI " form first: a clip stored in another clip's padding is its own.
    return anyFormBefore(source, std::max<std::int64_t>(0, q - kMaxHeaderListBytes), q,
                         [&](std::int64_t r, std::int64_t formSize) {
                             const std::int64_t formEnd = r + kChunkHeader + formSize;
                             return q < formEnd && walkTo(source, r + kListHeader, formEnd, q, kPath);
                         });
}

}  // namespace engine
