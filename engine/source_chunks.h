// The source as the scan reads it: a chunk of blocks plus a few pages of lookahead, so that no
// header straddles two reads, and any other byte on demand. A large regular file is read in
// place, through a mapping whose pages are let go behind the scan; the rest (small files, the
// source's last chunk, devices, copies of streams) is read into one page-aligned buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/source_view.h"
#include "platform/binary_file.h"
#include "platform/file_mapping.h"

namespace engine {

using platform::Position;

// How a large regular file is read. Measured: reading the page cache in place is faster than
// its copy, alone through a window that moves with the scan. Threads reading parts of one source
// through windows of their own are not (each move takes the process's address space for itself
// and the others wait), nor through mappings dropped behind them, where each chunk across two
// folios holds both (past the memory's bound at eight threads). By folios, a chunk ends at a
// folio's edge and the block across it is copied, so a thread holds one folio at a time: for
// blocks that keep to the folios. Small files, the last chunk and streams are copied anyway.
// A part by folios is one that other threads scan beside it: its mapping is kept for the
// thread's next part (see platform::FileMapping::Reuse).
enum class SourceReading { InPlace, InPlaceByFolios, PartByFolios, Copied };

class SourceChunks : public SourceView {
  public:
    // Reads `file` as a source of `length` bytes (the length taken when it was chosen), in chunks
    // of `chunkBytes` (or the whole source, when smaller) with `lookahead` more bytes behind each.
    // By folios, a chunk may hold fewer bytes, a whole number of `blockBytes` (see chunkBytes).
    SourceChunks(platform::BinaryFile& file, std::int64_t length, std::size_t chunkBytes,
                 std::size_t lookahead, SourceReading reading = SourceReading::InPlace,
                 std::size_t blockBytes = 0);

    // Reads the chunk whose first byte is at `start`. Bytes past the source's end read as zero.
    // A source that gives fewer bytes than its length, or more, has changed: throws
    // platform::FileError with FileOp::Changed.
    void load(Position start);

    // Throws the FileOp::Changed error when a read of the mapped source found that it had shrunk
    // (those bytes read as zero): called before anything read from it is handed on.
    void checkUnchanged() const;

    // The loaded bytes: index 0 is the byte at start(); a chunk and the lookahead of them.
    const std::uint8_t* data() const { return m_data; }
    Position start() const { return m_start; }
    std::size_t size() const { return m_loaded; }
    // The bytes of the loaded chunk that have their lookahead loaded behind them.
    std::size_t chunkBytes() const { return m_chunkLoaded; }

    std::int64_t length() const override { return m_length; }
    void read(std::int64_t offset, std::span<std::uint8_t> out) const override;
    // The loaded chunk and its lookahead.
    const std::uint8_t* bytesInMemory(std::int64_t offset, std::size_t size) const override;

  private:
    bool inChunk(std::int64_t offset, std::size_t size) const;
    // By folios: the bytes to load at `offset` for a chunk that holds one folio, and its chunk;
    // zero when none can be had in place (the blocks across a folio's edge, copied instead).
    std::size_t inFolio(std::int64_t offset);
    // Hands the buffer back to its thread for the next search, or frees it.
    struct AlignedFree {
        std::size_t capacity = 0;
        void operator()(std::uint8_t* p) const;
    };
    platform::BinaryFile& m_file;
    std::int64_t m_length;
    std::size_t m_size;  // a whole chunk and its lookahead
    std::size_t m_chunk;
    std::size_t m_lookahead;
    std::size_t m_block;  // by folios; else 0
    bool m_part;
    std::size_t m_loaded = 0;
    std::size_t m_chunkLoaded = 0;
    // Reads the loaded bytes into `buffer`, zeros past the source's end.
    void readInto(std::uint8_t* buffer);
    std::unique_ptr<std::uint8_t[], AlignedFree> m_buffer;  // made when first needed
    std::unique_ptr<std::uint8_t[]> m_seam;                 // by folios: the block across an edge
    platform::FileMapping::Held m_mapping;
    bool m_mappingTried = false;
    const std::uint8_t* m_data = nullptr;
    Position m_start = 0;
};

// Reads out.size() bytes at `pos` of a source of `length` bytes through `file`'s own reads; bytes
// past `length` read as zero. Throws FileOp::Changed when the bytes before `length` are not there.
void readSourceBytes(platform::BinaryFile& file, std::int64_t length, Position pos,
                     std::span<std::uint8_t> out);

}  // namespace engine
