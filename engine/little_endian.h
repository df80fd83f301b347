// The one little-endian reader and writer: fields built and laid byte by byte, so the host's own
// byte order and a record's layout in memory never matter; read from bytes in memory or from the
// source at an offset (zeros past its end).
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

// The same fields read as two's-complement signed values.
inline std::int16_t i16(const std::uint8_t* at) { return static_cast<std::int16_t>(u16(at)); }
inline std::int32_t i32(const std::uint8_t* at) { return static_cast<std::int32_t>(u32(at)); }

inline void put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void put32(std::uint8_t* at, std::uint32_t value) {
    put16(at, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(at + 2, static_cast<std::uint16_t>(value >> 16));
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
