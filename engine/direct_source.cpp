// One pread for each read, bounded by the source's length.
#include "engine/direct_source.h"

#include <algorithm>

#include "platform/file_error.h"

namespace engine {

void DirectSource::read(std::int64_t offset, std::span<std::uint8_t> out) const {
    // With a length of 100, a read of 8 bytes at offset 96 expects 4; at or past the end it
    // expects none and leaves the file alone.
    const auto expected = static_cast<std::size_t>(
        std::clamp<std::int64_t>(m_length - offset, 0, static_cast<std::int64_t>(out.size())));
    std::size_t got = 0;
    // Offsets here are 0-based but file positions are 1-based, hence the added 1.
    if (expected > 0) got = m_file.readDirect(offset + 1, out.first(expected));
    if (got != expected)
        throw platform::FileError(platform::FileOp::Changed, m_file.path(), platform::kChangedWhileReading);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), std::uint8_t{0});
}

}  // namespace engine
