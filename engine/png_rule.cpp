// The PNG rule: the signature and IHDR are read in one small piece, the fields most false
// candidates fail tested first; then each chunk's type and data are run through zlib's CRC-32 a
// bounded piece at a time, so a picture of many megabytes costs a few kilobytes of memory.
#include "engine/png_rule.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <span>

#include "engine/walk_heads.h"

namespace engine {
namespace {

constexpr auto kSignatureBytes = static_cast<std::int64_t>(kPngSignature.size());
// A chunk: its data's length (u32, big-endian), its type (4 letters), the data, its CRC-32 over
// type and data.
constexpr std::int64_t kLengthBytes = 4;
constexpr std::int64_t kTypeBytes = 4;
constexpr std::int64_t kCrcBytes = 4;
constexpr std::int64_t kChunkFrame = kLengthBytes + kTypeBytes + kCrcBytes;
// Chunk lengths are limited to 2^31 - 1 so that they fit a signed 32-bit integer.
constexpr std::int64_t kMaxChunkLength = 0x7FFFFFFF;

constexpr std::int64_t kIhdrLength = 13;
// The smallest PNG: signature, IHDR, an empty IDAT, IEND.
constexpr std::int64_t kSmallestPng = kSignatureBytes + kChunkFrame + kIhdrLength + 2 * kChunkFrame;

// Offsets in the first bytes: the signature, IHDR's frame and fields, then the next chunk's length
// and type.
constexpr std::size_t kIhdrLengthAt = 8;
constexpr std::size_t kIhdrTypeAt = 12;
constexpr std::size_t kWidthAt = kPngWidthAt;
constexpr std::size_t kHeightAt = kPngHeightAt;
constexpr std::size_t kDepthAt = 24;
constexpr std::size_t kColourTypeAt = 25;
constexpr std::size_t kCompressionAt = 26;
constexpr std::size_t kFilterAt = 27;
constexpr std::size_t kInterlaceAt = 28;
constexpr std::size_t kIhdrCrcAt = 29;
constexpr std::size_t kFirstChunkAt = 33;
constexpr std::size_t kHeadBytes = kFirstChunkAt + kLengthBytes + kTypeBytes;

using ChunkType = std::array<std::uint8_t, 4>;
constexpr ChunkType kIhdr{'I', 'H', 'D', 'R'};
constexpr ChunkType kPlte{'P', 'L', 'T', 'E'};
constexpr ChunkType kIdat{'I', 'D', 'A', 'T'};
constexpr ChunkType kIend{'I', 'E', 'N', 'D'};

constexpr std::uint8_t kColourGrey = 0;
constexpr std::uint8_t kColourRgb = 2;
constexpr std::uint8_t kColourPalette = 3;
constexpr std::uint8_t kColourGreyAlpha = 4;
constexpr std::uint8_t kColourRgba = 6;

// The piece of chunk data read at a time for its CRC.
constexpr std::size_t kPiece = 16 * 1024;

std::uint32_t u32BigEndian(const std::uint8_t* b) {
    return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
           static_cast<std::uint32_t>(b[2]) << 8 | static_cast<std::uint32_t>(b[3]);
}

ChunkType typeAt(const std::uint8_t* b) { return {b[0], b[1], b[2], b[3]}; }

bool isLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Channels of a colour type whose bit depth is one it allows; 0 for any other pair.
int channels(std::uint8_t colourType, std::uint8_t depth) {
    const bool upTo8 = depth == 1 || depth == 2 || depth == 4 || depth == 8;
    const bool wide = depth == 8 || depth == 16;
    switch (colourType) {
        case kColourGrey:
            return upTo8 || depth == 16 ? 1 : 0;
        case kColourRgb:
            return wide ? 3 : 0;
        case kColourPalette:
            return upTo8 ? 1 : 0;
        case kColourGreyAlpha:
            return wide ? 2 : 0;
        case kColourRgba:
            return wide ? 4 : 0;
        default:
            return 0;
    }
}

std::uint32_t crcOf(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0) {
    return static_cast<std::uint32_t>(crc32(crc, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Reads a picture's chunks for their CRCs, and looks over the same pieces for another PNG's head
// starting inside them: a walk that meets one gives up there (see walk_heads.h). The pieces start
// small, so that a head close by costs little, and grow over the walk.
class ChunkWalk {
  public:
    explicit ChunkWalk(const SourceView& source) : m_source(source) {}

    // The CRC-32 over the type and the `length` data bytes of the chunk at 0-based `at`, which the
    // caller has checked lie inside the source; empty when a head starts anywhere in the chunk.
    std::optional<std::uint32_t> crcOfChunk(std::int64_t at, std::int64_t length) {
        const std::int64_t typeAt = at + kLengthBytes;
        const std::int64_t dataEnd = typeAt + kTypeBytes + length;
        const std::int64_t end = dataEnd + kCrcBytes;
        const std::size_t extra = headBytes(WalkHead::Png) - 1;
        std::uint32_t crc = 0;
        for (std::int64_t from = at; from < end;) {
            const std::int64_t starts = std::min(end - from, m_pieceSize);
            m_pieceSize = std::min(2 * m_pieceSize, static_cast<std::int64_t>(kPiece - extra));
            const auto bytes = std::span(m_piece).first(static_cast<std::size_t>(starts) + extra);
            m_source.read(from, bytes);
            if (headStartsInBytes(bytes, static_cast<std::size_t>(starts), WalkHead::Png))
                return std::nullopt;
            // The part of the piece inside the type and data.
            const std::int64_t first = std::max(from, typeAt);
            const std::int64_t last = std::min(from + starts, dataEnd);
            if (first < last)
                crc = crcOf(bytes.subspan(static_cast<std::size_t>(first - from),
                                          static_cast<std::size_t>(last - first)),
                            crc);
            from += starts;
        }
        return crc;
    }

  private:
    const SourceView& m_source;
    std::array<std::uint8_t, kPiece> m_piece{};
    std::int64_t m_pieceSize = 256;
};

}  // namespace

std::optional<ValidatedPng> validatePng(const SourceView& source, std::int64_t p) {
    const std::int64_t length = source.length();
    if (p < 0 || p > length - kSmallestPng) return std::nullopt;
    std::array<std::uint8_t, kHeadBytes> head{};
    source.read(p, head);
    if (!std::equal(kPngSignature.begin(), kPngSignature.end(), head.begin())) return std::nullopt;
    if (u32BigEndian(&head[kIhdrLengthAt]) != kIhdrLength || typeAt(&head[kIhdrTypeAt]) != kIhdr)
        return std::nullopt;
    const std::int64_t width = u32BigEndian(&head[kWidthAt]);
    const std::int64_t height = u32BigEndian(&head[kHeightAt]);
    const std::uint8_t depth = head[kDepthAt];
    const std::uint8_t colourType = head[kColourTypeAt];
    const int channelCount = channels(colourType, depth);
    if (width < 1 || width > kPngMaxDimension || height < 1 || height > kPngMaxDimension ||
        channelCount == 0 || head[kCompressionAt] != 0 || head[kFilterAt] != 0 || head[kInterlaceAt] > 1)
        return std::nullopt;
    const auto ihdr = std::span<const std::uint8_t>(head).subspan(kIhdrTypeAt, kTypeBytes + kIhdrLength);
    if (crcOf(ihdr) != u32BigEndian(&head[kIhdrCrcAt])) return std::nullopt;

    // The chunks after IHDR, each with its frame inside the source; every step moves on at least
    // a frame, so the walk ends by the source's end.
    std::int64_t at = p + static_cast<std::int64_t>(kFirstChunkAt);
    std::int64_t chunkLength = u32BigEndian(&head[kFirstChunkAt]);
    ChunkType type = typeAt(&head[kFirstChunkAt + kLengthBytes]);
    bool sawPalette = false;
    bool sawData = false;
    ChunkWalk walk(source);
    for (;;) {
        if (chunkLength > kMaxChunkLength || chunkLength > length - at - kChunkFrame) return std::nullopt;
        if (!std::all_of(type.begin(), type.end(), isLetter) || type == kIhdr) return std::nullopt;
        const bool end = type == kIend;
        if (end && (chunkLength != 0 || !sawData)) return std::nullopt;
        if (type == kPlte) sawPalette = true;
        if (type == kIdat) {
            // A palette picture's pixels are indices: without the palette before them, no decoder
            // can show them.
            if (colourType == kColourPalette && !sawPalette) return std::nullopt;
            sawData = true;
        }
        const std::int64_t dataAt = at + kLengthBytes + kTypeBytes;
        // Another PNG starting inside this one's chunks would walk the same bytes again: no writer
        // nests them, and giving up there keeps every walk over the source's bytes to one.
        const std::optional<std::uint32_t> crc = walk.crcOfChunk(at, chunkLength);
        if (!crc) return std::nullopt;
        // This chunk's CRC, then the next one's length and type (zeros past the source's end).
        std::array<std::uint8_t, kCrcBytes + kLengthBytes + kTypeBytes> next{};
        source.read(dataAt + chunkLength, next);
        if (*crc != u32BigEndian(next.data())) return std::nullopt;
        at = dataAt + chunkLength + kCrcBytes;
        if (end) break;
        chunkLength = u32BigEndian(&next[kCrcBytes]);
        type = typeAt(&next[kCrcBytes + kLengthBytes]);
    }
    ValidatedPng png;
    png.width = static_cast<std::int32_t>(width);
    png.height = static_cast<std::int32_t>(height);
    png.bitCount = static_cast<std::int16_t>(depth * channelCount);
    png.extent = at - p;
    return png;
}

}  // namespace engine
