// BlockWalk: the block arithmetic in 64-bit integers, the progress as bytes of the span.
#include "engine/block_walk.h"

#include <algorithm>

namespace engine {

// A position p from 2 up belongs to block (p - 2) / stride: with a stride of 100, position 101 is
// in block 0 and 102 in block 1. A last position below 1 gives last block -1, so more() is false
// at once.
BlockWalk::BlockWalk(SearchHost& host, std::int64_t stride, std::int64_t length, CandidateSpan span)
    : m_host(host),
      m_stride(stride),
      m_length(length),
      m_span(span),
      m_spanLength(std::max<std::int64_t>(span.last - span.first + 1, 1)),
      m_block(span.first <= 2 ? 0 : (span.first - 2) / stride),
      m_lastBlock(span.last < 2 ? (span.last < 1 ? -1 : 0) : (span.last - 2) / stride) {
    m_scanPos = 1 + m_block * stride;
    m_to = lastPositionBefore(m_block + 1);
}

Position BlockWalk::from() const { return std::max(m_scanPos == 1 ? 1 : m_scanPos + 1, m_span.first); }

Position BlockWalk::lastPositionBefore(std::int64_t end) const {
    return std::min(1 + std::min(end, m_lastBlock + 1) * m_stride, m_span.last);
}

void BlockWalk::endBlock() {
    ++m_block;
    // Must follow the increment, since to() returns this stored value.
    m_to = lastPositionBefore(m_block + 1);
    m_scanPos = std::min(m_scanPos + m_stride, m_length);
    m_host.setProgressBytes(std::min(m_scanPos, m_span.last) - (m_span.first - 1), m_spanLength);
    m_host.Yield();
    // Checked after the pause, so a request made during it stops the walk here.
    if (m_host.stopRequested()) throw SearchStopped{};
}

}  // namespace engine
