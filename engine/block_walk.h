// The walk over a search's blocks: which positions each block tests, and what the search does
// after each one (its progress, a pause for the host, the stop check). The filter runs once over
// a whole chunk of blocks, and its hits drive the walk, so every block still ends where, and in
// the order, it would if each block were filtered alone.
#pragma once

#include <cstdint>

#include "engine/search_host.h"
#include "platform/binary_file.h"

namespace engine {

using platform::Position;

// The candidates a search tests, as 1-based positions, both ends included.
struct CandidateSpan {
    Position first = 1;
    Position last = 0;
};

class BlockWalk {
  public:
    // Block b starts at position 1 + b * stride and tests the positions after it up to the next
    // block's; the first block also tests position 1. The walk starts at the block that tests
    // span.first, with its cursor at that block's start.
    BlockWalk(SearchHost& host, std::int64_t stride, std::int64_t length, CandidateSpan span);

    // Whether a block is left to walk.
    bool more() const { return m_block <= m_lastBlock && m_scanPos < m_length; }
    // The walk's cursor: the position of the block being walked, the source's length at the end.
    Position scanPos() const { return m_scanPos; }
    // The index of the block being walked.
    std::int64_t block() const { return m_block; }
    // The first and last positions the block being walked tests; none when from() > to().
    Position from() const;
    Position to() const { return m_to; }
    // The last position that the blocks before block `end` test.
    Position lastPositionBefore(std::int64_t end) const;

    // Ends blocks until the one being walked is the one that tests `position`.
    void reach(Position position) {
        while (position > to()) endBlock();
    }
    // Ends the block being walked: the cursor moves to the next block, the host is given the
    // progress and a pause, and SearchStopped is thrown when it asks to stop.
    void endBlock();

  private:
    SearchHost& m_host;
    std::int64_t m_stride;
    std::int64_t m_length;
    CandidateSpan m_span;
    std::int64_t m_spanLength;
    std::int64_t m_block;
    std::int64_t m_lastBlock;
    Position m_scanPos = 1;
    Position m_to = 0;  // to(), worked out once a block: every hit asks for it
};

}  // namespace engine
