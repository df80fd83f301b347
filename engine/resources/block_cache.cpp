// BlockCache: the least recently used block makes way. A block reads only bytes inside the
// source, so that its read is never one the source must treat as running past the end.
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
        // Not zeroed: every byte a read takes from it has been read into it first.
        m_blocks.back().bytes =
            std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(kBlock));
    }
    Block& block = *std::min_element(m_blocks.begin(), m_blocks.end(),
                                     [](const Block& a, const Block& b) { return a.used < b.used; });
    block.start = -1;  // not valid should the read throw
    if (m_last == static_cast<std::size_t>(&block - m_blocks.data())) m_last = kNone;
    block.filled = std::clamp<std::int64_t>(m_source.length() - start, 0, kBlock);
    m_source.read(start, std::span(block.bytes.get(), static_cast<std::size_t>(block.filled)));
    block.start = start;
    block.used = m_clock;
    return block;
}

void BlockCache::read(std::int64_t offset, std::span<std::uint8_t> out) const {
    if (out.empty()) return;
    // Bytes of the block read last come from it, whatever else holds them: the same bytes.
    if (m_last != kNone) {
        const Block& last = m_blocks[m_last];
        if (offset >= last.start &&
            offset - last.start + static_cast<std::int64_t>(out.size()) <= last.filled) {
            std::memcpy(out.data(), last.bytes.get() + (offset - last.start), out.size());
            return;
        }
    }
    // In place where the source holds them: a source that shrank under its mapping reads as zeros
    // there, which its next checked read reports.
    if (const std::uint8_t* held = m_source.bytesInMemory(offset, out.size())) {
        std::memcpy(out.data(), held, out.size());
        return;
    }
    if (offset < 0 || static_cast<std::int64_t>(out.size()) > kBlock) return m_source.read(offset, out);
    std::size_t done = 0;
    while (done < out.size()) {
        const std::int64_t at = offset + static_cast<std::int64_t>(done);
        const std::int64_t start = at / kBlock * kBlock;
        const Block& block = blockAt(start);
        m_last = static_cast<std::size_t>(&block - m_blocks.data());
        const auto from = static_cast<std::size_t>(at - start);
        const std::size_t count = std::min(out.size() - done, static_cast<std::size_t>(kBlock) - from);
        // Past the source's end, bytes read as zero.
        const std::size_t held = std::min(count, static_cast<std::size_t>(std::max<std::int64_t>(
                                                     block.filled - static_cast<std::int64_t>(from), 0)));
        std::memcpy(out.data() + done, block.bytes.get() + from, held);
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(done + held),
                  out.begin() + static_cast<std::ptrdiff_t>(done + count), std::uint8_t{0});
        done += count;
    }
}

}  // namespace engine
