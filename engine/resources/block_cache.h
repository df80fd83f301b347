// A few blocks of a source kept in memory, for readers that make many small reads close together
// (a program's headers, its resource directories, its groups): a system call per block, not per field.
// Bytes the source holds in memory already are read from there, with no block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/bytes_view.h"
#include "engine/source_view.h"

namespace engine {

class BlockCache : public SourceView {
  public:
    explicit BlockCache(const SourceView& source) : m_source(source) {}

    std::int64_t length() const override { return m_source.length(); }
    // Reads through the blocks kept; a read longer than a block goes to the source itself.
    void read(std::int64_t offset, std::span<std::uint8_t> out) const override;
    const std::uint8_t* bytesInMemory(std::int64_t offset, std::size_t size) const override {
        return m_source.bytesInMemory(offset, size);
    }

  private:
    static constexpr std::int64_t kBlock = 16 * 1024;
    static constexpr std::size_t kBlocks = 8;

    struct Block {
        std::int64_t start = -1;
        std::int64_t filled = 0;  // bytes read: a block at the source's end holds what is there
        std::unique_ptr<std::uint8_t[]> bytes;
        std::uint64_t used = 0;
    };
    const Block& blockAt(std::int64_t start) const;

    const SourceView& m_source;
    mutable std::vector<Block> m_blocks;
    mutable std::uint64_t m_clock = 0;
    static constexpr std::size_t kNone = kBlocks;
    mutable std::size_t m_last = kNone;  // the block the last read ended in: most reads are near it
};

// Calls `read(const SourceView&)` with the view a reader of many small fields should read
// `source` through, and returns what it returns: the bytes in place when `source` holds them
// all in memory (a small source in the scan's chunk, a mapped one), else a BlockCache.
template <typename Read>
auto readFieldsOf(const SourceView& source, Read&& read) {
    const auto length = static_cast<std::size_t>(std::max<std::int64_t>(source.length(), 0));
    if (const std::uint8_t* whole = source.bytesInMemory(0, length)) return read(BytesView({whole, length}));
    return read(BlockCache(source));
}

}  // namespace engine
