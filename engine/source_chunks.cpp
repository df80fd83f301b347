// SourceChunks: chunks read in place or by aligned reads, with the length check that tells a
// source that changed.
#include "engine/source_chunks.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/file_error.h"

namespace engine {
namespace {

// A page: the system copies into a destination on a page boundary about twice as fast.
constexpr std::size_t kPage = 4096;
// The smallest source read through a mapping: below it, making and tearing one down costs about
// what the copy would.
constexpr std::int64_t kMappedAtLeast = std::int64_t{4} << 20;

platform::FileError changed(const platform::BinaryFile& file) {
    return platform::FileError(platform::FileOp::Changed, file.path(), platform::kChangedWhileReading);
}

void freeAligned(std::uint8_t* p) { ::operator delete[](p, std::align_val_t{kPage}); }

// The buffer a thread's last search used, kept for its next one: a thread that scans many
// sources one after the other holds one buffer, not one a source left to the allocator.
struct SpareBuffer {
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    ~SpareBuffer() {
        if (data != nullptr) freeAligned(data);
    }
};
thread_local SpareBuffer t_spare;

std::uint8_t* takeBuffer(std::size_t size, std::size_t& capacity) {
    if (t_spare.data != nullptr && t_spare.size >= size) {
        capacity = std::exchange(t_spare.size, 0);
        return std::exchange(t_spare.data, nullptr);
    }
    capacity = size;
    return static_cast<std::uint8_t*>(::operator new[](size, std::align_val_t{kPage}));
}

}  // namespace

void SourceChunks::AlignedFree::operator()(std::uint8_t* p) const {
    // The larger of the two is kept: the thread's next source is as likely to need it.
    if (capacity >= t_spare.size) {
        if (t_spare.data != nullptr) freeAligned(t_spare.data);
        t_spare.data = p;
        t_spare.size = capacity;
    } else {
        freeAligned(p);
    }
}

SourceChunks::SourceChunks(platform::BinaryFile& file, std::int64_t length, std::size_t chunkBytes,
                           std::size_t lookahead, SourceReading reading, std::size_t blockBytes)
    : m_file(file),
      m_length(length),
      // A source smaller than a chunk needs no more than itself and the lookahead.
      m_size((std::min<std::size_t>(chunkBytes, static_cast<std::size_t>(std::max<std::int64_t>(length, 0))) +
              lookahead + kPage - 1) /
             kPage * kPage),
      m_chunk(chunkBytes),
      m_lookahead(lookahead),
      m_block(reading == SourceReading::InPlaceByFolios || reading == SourceReading::PartByFolios
                  ? std::max<std::size_t>(blockBytes, 1)
                  : 0),
      m_part(reading == SourceReading::PartByFolios),
      m_buffer(nullptr, AlignedFree{}),
      m_mappingTried(reading == SourceReading::Copied) {
    // A thread that holds a chunk's buffer from an earlier source copies its parts into it: read
    // in place, a part would hold a folio beside it (sources after small ones, as in a folder).
    if (m_part && t_spare.data != nullptr) {
        m_part = false;
        m_block = 0;
        m_mappingTried = true;
    }
    // A mapping kept from the thread's last part holds a folio: only a part of a large source
    // may take it on (the rest of the file from its part), any other search lets it go.
    if (!m_part || length < kMappedAtLeast) platform::FileMapping::letKeptGo();
}

std::size_t SourceChunks::inFolio(std::int64_t offset) {
    const std::int64_t room = m_mapping->oneFolioFrom(offset);
    if (room >= static_cast<std::int64_t>(m_size)) return m_size;
    const std::int64_t blocks =
        (room - static_cast<std::int64_t>(m_lookahead)) / static_cast<std::int64_t>(m_block);
    if (blocks < 1) return 0;
    m_chunkLoaded = static_cast<std::size_t>(blocks) * m_block;
    return m_chunkLoaded + m_lookahead;
}

void SourceChunks::load(Position start) {
    checkUnchanged();
    m_start = start;
    m_loaded = m_size;
    m_chunkLoaded = m_chunk;
    const std::int64_t offset = start - 1;
    const std::int64_t end = offset + static_cast<std::int64_t>(m_size);
    if (!m_mappingTried && m_length >= kMappedAtLeast && end <= m_length) {
        m_mappingTried = true;
        using platform::FileMapping;
        m_mapping =
            FileMapping::map(m_file.descriptor(), m_length, m_size,
                             m_block > 0 ? FileMapping::Form::DroppedBehind : FileMapping::Form::MovingWindow,
                             m_part ? FileMapping::Reuse::ByTheThreadsNextPart : FileMapping::Reuse::No);
    }
    if (m_mapping) {
        // The mapping moves on with the scan: it holds about one folio of the process's memory.
        if (end > m_length) {
            m_mapping->release();
        } else if (const std::size_t bytes = m_block > 0 ? inFolio(offset) : m_size; bytes == 0) {
            // The blocks across a folio's edge: a block and its lookahead are copied, into a
            // buffer of their own (a chunk's would be memory held beside the folio).
            m_chunkLoaded = m_block;
            m_loaded = std::min(m_size, (m_block + m_lookahead + kPage - 1) / kPage * kPage);
            if (!m_seam) m_seam = std::make_unique<std::uint8_t[]>(m_loaded);
            readInto(m_seam.get());
            return;
        } else if (const std::uint8_t* in = m_mapping->view(offset, bytes)) {
            m_data = in;
            m_loaded = bytes;
            return;
        } else {
            m_loaded = m_size;
            m_chunkLoaded = m_chunk;
        }
    }
    // The last chunk, whose lookahead runs past the end, is read: those bytes read as zero.
    if (!m_buffer) {
        std::size_t capacity = 0;
        std::uint8_t* buffer = takeBuffer(m_size, capacity);
        m_buffer = std::unique_ptr<std::uint8_t[], AlignedFree>(buffer, AlignedFree{capacity});
    }
    readInto(m_buffer.get());
}

void SourceChunks::readInto(std::uint8_t* buffer) {
    const std::int64_t offset = m_start - 1;
    const auto expected = static_cast<std::size_t>(
        std::clamp<std::int64_t>(m_length - offset, 0, static_cast<std::int64_t>(m_loaded)));
    const std::size_t got = m_file.readDirect(m_start, std::span(buffer, m_loaded));
    // Fewer bytes than the length promised, or bytes where the source had ended: it changed.
    if (got != expected) throw changed(m_file);
    std::memset(buffer + got, 0, m_loaded - got);
    m_data = buffer;
}

void SourceChunks::checkUnchanged() const {
    if (m_mapping && m_mapping->faulted()) throw changed(m_file);
}

bool SourceChunks::inChunk(std::int64_t offset, std::size_t size) const {
    const std::int64_t from = offset - (m_start - 1);
    return m_start > 0 && from >= 0 &&
           from + static_cast<std::int64_t>(size) <= static_cast<std::int64_t>(m_loaded);
}

const std::uint8_t* SourceChunks::bytesInMemory(std::int64_t offset, std::size_t size) const {
    return inChunk(offset, size) ? m_data + (offset - (m_start - 1)) : nullptr;
}

void SourceChunks::read(std::int64_t offset, std::span<std::uint8_t> out) const {
    if (inChunk(offset, out.size())) {
        std::memcpy(out.data(), m_data + (offset - (m_start - 1)), out.size());
        checkUnchanged();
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
