// Little-endian fields of the PE headers and the resource table, byte by byte from memory or
// from the source at an offset (zeros past its end).
#pragma once

#include <array>
#include <cstdint>

#include "engine/source_view.h"

namespace engine::le {

inline std::uint16_t u16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }

inline std::uint32_t u32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

inline std::uint16_t u16At(const SourceView& source, std::int64_t offset) {
    std::array<std::uint8_t, 2> bytes{};
    source.read(offset, bytes);
    return u16(bytes.data());
}

inline std::uint32_t u32At(const SourceView& source, std::int64_t offset) {
    std::array<std::uint8_t, 4> bytes{};
    source.read(offset, bytes);
    return u32(bytes.data());
}

}  // namespace engine::le
