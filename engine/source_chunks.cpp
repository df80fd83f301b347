// SourceChunks: aligned chunk reads with the length check that tells a source that changed.
#include "engine/source_chunks.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/file_error.h"

namespace engine {
namespace {

// A page: the system copies into a destination on a page boundary about twice as fast.
constexpr std::size_t kPage = 4096;

platform::FileError changed(const platform::BinaryFile& file) {
    return platform::FileError(platform::FileOp::Changed, file.path(), platform::kChangedWhileReading);
}

}  // namespace

void SourceChunks::AlignedFree::operator()(std::uint8_t* p) const {
    ::operator delete[](p, std::align_val_t{kPage});
}

SourceChunks::SourceChunks(platform::BinaryFile& file, std::int64_t length, std::size_t chunkBytes,
                           std::size_t lookahead)
    : m_file(file),
      m_length(length),
      // A source smaller than a chunk needs no more than itself and the lookahead.
      m_size((std::min<std::size_t>(chunkBytes, static_cast<std::size_t>(std::max<std::int64_t>(length, 0))) +
              lookahead + kPage - 1) /
             kPage * kPage),
      m_buffer(static_cast<std::uint8_t*>(::operator new[](m_size, std::align_val_t{kPage}))) {}

void SourceChunks::load(Position start) {
    m_start = start;
    const std::int64_t offset = start - 1;
    const auto expected = static_cast<std::size_t>(
        std::clamp<std::int64_t>(m_length - offset, 0, static_cast<std::int64_t>(m_size)));
    const std::size_t got = m_file.readDirect(start, std::span(m_buffer.get(), m_size));
    // Fewer bytes than the length promised, or bytes where the source had ended: it changed.
    if (got != expected) throw changed(m_file);
    std::memset(m_buffer.get() + got, 0, m_size - got);
}

void SourceChunks::read(std::int64_t offset, std::span<std::uint8_t> out) const {
    const std::int64_t from = offset - (m_start - 1);
    if (m_start > 0 && from >= 0 &&
        from + static_cast<std::int64_t>(out.size()) <= static_cast<std::int64_t>(m_size)) {
        std::memcpy(out.data(), m_buffer.get() + from, out.size());
        return;
    }
    readSourceBytes(m_file, m_length, offset + 1, out);
}

void readSourceBytes(platform::BinaryFile& file, std::int64_t length, Position pos,
                     std::span<std::uint8_t> out) {
    const auto expected = static_cast<std::size_t>(
        std::clamp<std::int64_t>(length - (pos - 1), 0, static_cast<std::int64_t>(out.size())));
    std::size_t got = 0;
    if (expected > 0) got = file.readAt(pos, out.first(expected));
    if (got != expected) throw changed(file);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), std::uint8_t{0});
}

}  // namespace engine
