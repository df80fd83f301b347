// A few blocks of a source kept in memory, for readers that make many small reads close together
// (a program's headers, its resource directories, its groups): a system call per block, not per field.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/source_view.h"

namespace engine {

class BlockCache : public SourceView {
  public:
    explicit BlockCache(const SourceView& source) : m_source(source) {}

    std::int64_t length() const override { return m_source.length(); }
    // Reads through the blocks kept; a read longer than a block goes to the source itself.
    void read(std::int64_t offset, std::span<std::uint8_t> out) const override;

  private:
    static constexpr std::int64_t kBlock = 16 * 1024;
    static constexpr std::size_t kBlocks = 8;

    struct Block {
        std::int64_t start = -1;
        std::vector<std::uint8_t> bytes;
        std::uint64_t used = 0;
    };
    const Block& blockAt(std::int64_t start) const;

    const SourceView& m_source;
    mutable std::vector<Block> m_blocks;
    mutable std::uint64_t m_clock = 0;
};

}  // namespace engine
