// The PNG rule behind validation: a PNG picture is its signature, an IHDR chunk with sane fields,
// then chunks whose CRCs all check, up to and including IEND, where its extent ends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/source_view.h"

namespace engine {

// The first two bytes of a PNG's signature: the pair the search's filter looks for. Two cost the
// filter a tenth of what four would; the few more candidates that gives are refused at once.
inline constexpr std::array<std::uint8_t, 2> kPngSignatureStart{0x89, 'P'};
// The whole signature, and where IHDR's width and height (u32, big-endian) lie from its first byte.
inline constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
inline constexpr std::size_t kPngWidthAt = 16;
inline constexpr std::size_t kPngHeightAt = 20;

// The largest width and height taken: libpng's default limit, past which the common decoders
// (Qt's among them) refuse the picture.
inline constexpr std::int64_t kPngMaxDimension = 1'000'000;

// A PNG that passed the rule: what the listing and the viewer need of it.
struct ValidatedPng {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int16_t bitCount = 0;  // bit depth times channels
    std::int64_t extent = 0;    // bytes from the signature to the end of IEND
};

// The PNG test at 0-based offset `p`, where the signature would start. nullopt when it fails.
// Reads the source a bounded piece at a time however long the picture is. A picture with another
// PNG signature and IHDR starting inside its chunks is refused (see walk_heads.h).
std::optional<ValidatedPng> validatePng(const SourceView& source, std::int64_t p);

}  // namespace engine
