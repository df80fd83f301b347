// MemorySink: grows to hold what is written, wherever it lands.
#include "engine/image_sink.h"

#include <algorithm>

namespace engine {

void MemorySink::writeAt(platform::Position at, std::span<const std::uint8_t> bytes) {
    const auto from = static_cast<std::size_t>(at - 1);
    if (m_bytes.size() < from + bytes.size()) m_bytes.resize(from + bytes.size());
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(from));
}

}  // namespace engine
