// The header rule behind validation: decides whether a BMP file header or a headerless DIB
// header at a given offset is a real image, and how many bytes of the source it takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/found_image.h"
#include "engine/holder.h"
#include "engine/source_view.h"

namespace engine {

// A header that passed the rule, with what it takes to write the image out.
struct ValidatedImage {
    ImageKind kind = ImageKind::File;
    std::int32_t headerSize = 0;  // bs: 12, 40, 52, 56, 64, 108 or 124
    std::int32_t width = 0;
    std::int32_t storedHeight = 0;  // the header's height (double the picture's for an icon)
    std::int16_t bitCount = 0;
    std::int32_t compression = 0;
    std::int64_t sizeField = 0;  // bfSize for a BMP file, biSizeImage otherwise, as stored
    std::int64_t extent = 0;     // ext: bytes of the source from the offset tested
    // For a BMP file bfOffBits - 14, which may leave a gap after the colour table.
    std::int64_t pixelOffset = 0;   // from the DIB header's start to the pixels: bs + mbytes + pal
    std::int64_t pixelBytes = 0;    // pix: for an icon the colour part alone (S * half)
    std::int64_t andMaskBytes = 0;  // andm: the icon's AND mask counted in `extent`, else 0
};

// The file method's test at 0-based offset `p` (where "BM" stands). nullopt when it fails.
std::optional<ValidatedImage> validateFileHeader(const SourceView& source, std::int64_t p);

// The bytes of a headerless candidate the information method's test looks at first.
inline constexpr std::size_t kHeaderlessLeadBytes = 16;

// Whether `lead`, a headerless candidate's first bytes, starts a header the test below could
// take: a header size it takes, one plane and a bit count it knows. The test's own first look,
// for a scan to pass over most false candidates (in programs, all but one or two in a hundred)
// without reading them again.
bool headerlessLeadHolds(std::span<const std::uint8_t, kHeaderlessLeadBytes> lead);

// The information method's test of a headerless DIB header at 0-based offset `q`. `holder` is
// what the source's tables say of the bytes there, when they say anything: a 12-byte core
// header is taken only when a bitmap holder of its extent confirms it, and an icon's mask and
// its kind follow the holder where the header alone leaves them open.
std::optional<ValidatedImage> validateInfoHeader(const SourceView& source, std::int64_t q,
                                                 const std::optional<Holder>& holder = std::nullopt);

// The same, with the holder the source's resource table gives the bytes at `q`, if any.
std::optional<ValidatedImage> validateInfoHeader(const SourceView& source, std::int64_t q,
                                                 const ResourceMap& resources);

}  // namespace engine
