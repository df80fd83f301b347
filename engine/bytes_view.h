// A source whose bytes are all in memory, read in place: for readers of many small fields when
// the scan's chunk or mapping holds the whole source.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/source_view.h"

namespace engine {

class BytesView : public SourceView {
  public:
    explicit BytesView(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::int64_t length() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    // Bytes outside the source read as zero.
    void read(std::int64_t offset, std::span<std::uint8_t> out) const override {
        if (out.empty()) return;
        if (const std::uint8_t* at = bytesInMemory(offset, out.size())) {
            std::memcpy(out.data(), at, out.size());
            return;
        }
        const auto size = static_cast<std::int64_t>(m_bytes.size());
        const std::int64_t from = std::clamp<std::int64_t>(offset, 0, size);
        const std::int64_t to =
            std::clamp<std::int64_t>(offset + static_cast<std::int64_t>(out.size()), from, size);
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        if (to > from)
            std::memcpy(out.data() + (from - offset), m_bytes.data() + from,
                        static_cast<std::size_t>(to - from));
    }
    const std::uint8_t* bytesInMemory(std::int64_t offset, std::size_t size) const override {
        const bool inside = offset >= 0 && offset + static_cast<std::int64_t>(size) <= length();
        return inside ? m_bytes.data() + offset : nullptr;
    }

  private:
    std::span<const std::uint8_t> m_bytes;
};

}  // namespace engine
