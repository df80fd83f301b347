// A source held in memory, for tests of the header rule, that counts what is read of it so a
// test can see how little a rejection costs and how large a single read gets.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/source_view.h"

namespace testsupport {

class MemorySource : public engine::SourceView {
  public:
    explicit MemorySource(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    std::int64_t length() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    void read(std::int64_t offset, std::span<std::uint8_t> out) const override;

    // The bytes asked for by all reads so far, and the most asked for by one read.
    std::int64_t bytesRead() const { return m_bytesRead; }
    std::int64_t largestRead() const { return m_largestRead; }

  private:
    std::vector<std::uint8_t> m_bytes;
    mutable std::int64_t m_bytesRead = 0;
    mutable std::int64_t m_largestRead = 0;
};

}  // namespace testsupport
