// Confirms a stream format exactly: finds the RIFF form before it and walks the chunks from
// there down to it, so a "strf" that merely happens to stand before a header is not enough.
#include "engine/avi_stream.h"

#include <array>
#include <span>
#include <vector>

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

// The bytes of the source from `base` to `q`, as they were read once.
class Window {
  public:
    Window(const SourceView& source, std::int64_t base, std::int64_t q)
        : m_base(base), m_bytes(static_cast<std::size_t>(q - base)) {
        source.read(base, m_bytes);
    }
    std::int64_t base() const { return m_base; }
    std::int64_t end() const { return m_base + static_cast<std::int64_t>(m_bytes.size()); }
    // Whether the list or chunk header of `bytes` bytes at `at` lies wholly in the window.
    bool holds(std::int64_t at, std::int64_t bytes) const { return at >= m_base && at + bytes <= end(); }
    bool code(std::int64_t at, const FourCc& c) const { return codeAt(m_bytes, index(at), c); }
    std::uint32_t u32(std::int64_t at) const { return u32At(m_bytes, index(at)); }

  private:
    std::size_t index(std::int64_t at) const { return static_cast<std::size_t>(at - m_base); }
    std::int64_t m_base;
    std::vector<std::uint8_t> m_bytes;
};

// Walks the chunks of the list whose payload runs over [from, end) towards `q`, through the
// lists the AVI layout nests a stream format in: `path` holds the list types still to enter.
bool walkTo(const Window& w, std::int64_t from, std::int64_t end, std::int64_t q,
            std::span<const FourCc> path) {
    std::int64_t at = from;
    while (at < q && w.holds(at, kChunkHeader) && at + kChunkHeader <= end) {
        const std::int64_t size = w.u32(at + 4);
        const std::int64_t next = at + kChunkHeader + size + (size & 1);
        if (path.empty()) {
            if (at + kChunkHeader == q) return w.code(at, kStreamFormat);
        } else if (q < next && q < end) {
            // The chunk that holds q: it must be the list the layout expects there.
            return w.code(at, kList) && w.holds(at, kListHeader) && w.code(at + kChunkHeader, path.front()) &&
                   walkTo(w, at + kListHeader, std::min(end, next), q, path.subspan(1));
        }
        at = next;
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

    const Window w(source, std::max<std::int64_t>(0, q - kMaxHeaderListBytes), q);
    static constexpr std::array<FourCc, 2> kPath{kHeaderList, kStreamList};
    // The nearest RIFF "AVI " form first: a clip stored in another clip's padding is its own.
    for (std::int64_t r = w.end() - kListHeader; r >= w.base(); --r) {
        if (!w.code(r, kRiff) || !w.code(r + kChunkHeader, kAvi)) continue;
        const std::int64_t formEnd = r + kChunkHeader + w.u32(r + 4);
        if (q < formEnd && walkTo(w, r + kListHeader, formEnd, q, kPath)) return true;
    }
    return false;
}

}  // namespace engine
