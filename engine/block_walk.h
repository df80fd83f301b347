// The walk over a search's blocks: which positions each block tests, and what the search does
// after each one (its progress, a pause for the host, the stop check). The filter runs once over
// a whole chunk of blocks, and its hits drive the walk, so every block still ends where, and in
// the order, it would if each block were filtered alone.
#pragma once

#include <cstdint>

#include "engine/search_host.h"
#include "engine/search_state.h"

namespace engine {

// The candidates a search tests, as 1-based positions, both ends included.
struct CandidateSpan {
    Position first = 1;
    Position last = 0;
};

class BlockWalk {
  public:
    // Block b starts at ScanPos 1 + b * stride and tests the positions after it up to the next
    // block's; the first block also tests position 1. The walk starts at the block that tests
    // span.first, with state.ScanPos at its start.
    BlockWalk(SearchState& state, SearchHost& host, std::int64_t stride, std::int64_t length,
              CandidateSpan span);

    // Whether a block is left to walk.
    bool more() const { return m_block <= m_lastBlock && m_state.ScanPos < m_length; }
    // The index of the block being walked.
    std::int64_t block() const { return m_block; }
    // The first and last positions the block being walked tests; none when from() > to().
    Position from() const;
    Position to() const { return m_to; }
    // The last position that the blocks before block `end` test.
    Position lastPositionBefore(std::int64_t end) const;
    // The last position of the last block ended that tested any; 0 before that.
    Position lastTested() const { return m_lastTested; }

    // Ends blocks until the one being walked is the one that tests `position`.
    void reach(Position position) {
        while (position > to()) endBlock();
    }
    // Ends the block being walked: ScanPos moves to the next block, the host is given the
    // progress and a pause, and SearchStopped is thrown when it asks to stop.
    void endBlock();

  private:
    SearchState& m_state;
    SearchHost& m_host;
    std::int64_t m_stride;
    std::int64_t m_length;
    CandidateSpan m_span;
    std::int64_t m_spanLength;
    std::int64_t m_block;
    std::int64_t m_lastBlock;
    Position m_to = 0;  // to(), worked out once a block: every hit asks for it
    Position m_lastTested = 0;
};

}  // namespace engine
