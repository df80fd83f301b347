// Walks an RLE stream pair by pair, reading it through the source a piece at a time, so a
// stream of many megabytes costs a few kilobytes of memory. Each piece is looked over for the
// start of another RLE header before it is walked: the walk gives up there (see walk_heads.h).
#include "engine/rle_walk.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/walk_heads.h"

namespace engine {
namespace {

// The second byte of a pair whose first byte is 0.
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2;

// The stream's bytes in order, never past its end.
class StreamReader {
  public:
    StreamReader(const SourceView& source, std::int64_t start, std::int64_t size)
        : m_source(source), m_next(start), m_end(start + size) {}

    // Takes the next byte; false at the stream's end, or where another RLE header starts.
    bool take(std::uint8_t& out) {
        if (m_at == m_filled && !fill()) return false;
        out = m_piece[m_at++];
        return true;
    }

    // Passes over `count` bytes; false when fewer are left. Every byte passed over is looked
    // over too, so no header hides in an absolute run.
    bool skip(std::int64_t count) {
        while (count > 0) {
            if (m_at == m_filled && !fill()) return false;
            const auto step = static_cast<std::size_t>(
                std::min<std::int64_t>(count, static_cast<std::int64_t>(m_filled - m_at)));
            m_at += step;
            count -= static_cast<std::int64_t>(step);
        }
        return true;
    }

  private:
    // Reads the next piece; false at the stream's end or when a header starts in the piece.
    bool fill() {
        if (m_next >= m_end) return false;
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(m_end - m_next, m_pieceSize));
        m_pieceSize = std::min(2 * m_pieceSize, static_cast<std::int64_t>(m_piece.size()));
        if (headStartsIn(m_source, m_next, m_next + static_cast<std::int64_t>(count), WalkHead::Rle))
            return false;
        m_source.read(m_next, std::span<std::uint8_t>(m_piece.data(), count));
        m_next += static_cast<std::int64_t>(count);
        m_at = 0;
        m_filled = count;
        return true;
    }

    const SourceView& m_source;
    std::int64_t m_next;  // the first byte not yet read into the piece
    std::int64_t m_end;
    std::array<std::uint8_t, 4096> m_piece{};
    // Small at first, so that a header close behind the stream's start costs little to meet.
    std::int64_t m_pieceSize = 256;
    std::size_t m_at = 0;
    std::size_t m_filled = 0;
};

}  // namespace

bool rleWalksCleanly(const SourceView& source, std::int64_t start, std::int64_t size, const RleShape& shape) {
    StreamReader stream(source, start, size);
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::uint8_t count = 0;
    std::uint8_t code = 0;
    while (stream.take(count) && stream.take(code)) {
        if (count > 0) {
            x += count;
            if (x > shape.paddedWidth) return false;
        } else if (code == kEndOfLine) {
            x = 0;
            if (++y > shape.rows) return false;
        } else if (code == kEndOfBitmap) {
            return true;
        } else if (code == kDelta) {
            std::uint8_t dx = 0;
            std::uint8_t dy = 0;
            if (!stream.take(dx) || !stream.take(dy)) return false;
            x += dx;
            y += dy;
            if (x > shape.paddedWidth || y > shape.rows) return false;
        } else {
            // An absolute run: `code` pixels given one by one, padded to an even byte count.
            const std::int64_t bytes = (code * shape.bitCount + 7) / 8;
            x += code;
            if (x > shape.paddedWidth || !stream.skip(bytes + (bytes & 1))) return false;
        }
    }
    return false;
}

}  // namespace engine
