// The source as one candidate's test reads it: a view that gives the search a pause after every
// slice of bytes read, so that a long walk inside a single candidate (a PNG chunk's CRC, an RLE
// stream) still lets the windows breathe and honours a stop within a bounded piece of work.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/source_view.h"

namespace engine {

// About a millisecond of CRC or walking: pauses far more often than a person can notice.
inline constexpr std::int64_t kPaceSlice = 1 << 20;

class PacedSource : public SourceView {
  public:
    // Reads through `source`; calls `pause` once every `slice` bytes read. `pause` may throw
    // (SearchStopped) to end the test, and with it the search.
    PacedSource(const SourceView& source, std::function<void()> pause, std::int64_t slice = kPaceSlice)
        : m_source(source), m_pause(std::move(pause)), m_slice(slice) {}

    std::int64_t length() const override { return m_source.length(); }
    void read(std::int64_t offset, std::span<std::uint8_t> out) const override {
        m_source.read(offset, out);
        m_sincePause += static_cast<std::int64_t>(out.size());
        if (m_sincePause >= m_slice) {
            m_sincePause = 0;
            m_pause();
        }
    }

  private:
    const SourceView& m_source;
    std::function<void()> m_pause;
    std::int64_t m_slice;
    mutable std::int64_t m_sincePause = 0;
};

}  // namespace engine
