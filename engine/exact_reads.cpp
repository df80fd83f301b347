// ExactReads: one pread for each read that no view holds in memory.
#include "engine/exact_reads.h"

#include <algorithm>

#include "platform/file_error.h"

namespace engine {

void ExactReads::read(std::int64_t offset, std::span<std::uint8_t> out) const {
    // The held view serves a read only when it has the whole range in memory; a range it holds in
    // part is read entirely from the file.
    if (m_held != nullptr && m_held->bytesInMemory(offset, out.size()) != nullptr)
        return m_held->read(offset, out);
    // Only bytes before the stated length are expected, so running past the end is zero-filled
    // below, not reported as a change.
    const auto expected = static_cast<std::size_t>(
        std::clamp<std::int64_t>(m_length - offset, 0, static_cast<std::int64_t>(out.size())));
    const std::size_t got = expected > 0 ? m_file.readDirect(offset + 1, out.first(expected)) : 0;
    if (got != expected)
        throw platform::FileError(platform::FileOp::Changed, m_file.path(), platform::kChangedWhileReading);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), std::uint8_t{0});
}

}  // namespace engine
