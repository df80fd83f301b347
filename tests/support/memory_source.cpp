// Reads from the held bytes, with zeros past their end as from any source.
#include "tests/support/memory_source.h"

#include <algorithm>

namespace testsupport {

void MemorySource::read(std::int64_t offset, std::span<std::uint8_t> out) const {
    const auto count = static_cast<std::int64_t>(out.size());
    m_bytesRead += count;
    m_largestRead = std::max(m_largestRead, count);
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    const std::int64_t size = length();
    if (offset < 0 || offset >= size) return;
    const std::int64_t available = std::min(count, size - offset);
    std::copy_n(m_bytes.begin() + offset, available, out.begin());
}

}  // namespace testsupport
