// BlockCache: the least recently used block makes way.
#include "engine/resources/block_cache.h"

#include <algorithm>
#include <cstring>

namespace engine {

const BlockCache::Block& BlockCache::blockAt(std::int64_t start) const {
    ++m_clock;
    for (Block& block : m_blocks) {
        if (block.start == start) {
            block.used = m_clock;
            return block;
        }
    }
    if (m_blocks.size() < kBlocks) {
        m_blocks.emplace_back();
    }
    Block& block = *std::min_element(m_blocks.begin(), m_blocks.end(),
                                     [](const Block& a, const Block& b) { return a.used < b.used; });
    block.bytes.resize(static_cast<std::size_t>(kBlock));
    block.start = -1;  // not valid should the read throw
    m_source.read(start, block.bytes);
    block.start = start;
    block.used = m_clock;
    return block;
}

void BlockCache::read(std::int64_t offset, std::span<std::uint8_t> out) const {
    if (offset < 0 || static_cast<std::int64_t>(out.size()) > kBlock) return m_source.read(offset, out);
    std::size_t done = 0;
    while (done < out.size()) {
        const std::int64_t at = offset + static_cast<std::int64_t>(done);
        const std::int64_t start = at / kBlock * kBlock;
        const Block& block = blockAt(start);
        const auto from = static_cast<std::size_t>(at - start);
        const std::size_t count = std::min(out.size() - done, block.bytes.size() - from);
        std::memcpy(out.data() + done, block.bytes.data() + from, count);
        done += count;
    }
}

}  // namespace engine
