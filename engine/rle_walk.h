// The walk over an RLE8 or RLE4 pixel stream that tells a real compressed picture from bytes
// that only look like one: every run stays inside the rows, and the stream ends the bitmap.
#pragma once

#include <cstdint>

#include "engine/source_view.h"

namespace engine {

// What the walk needs to know of the picture the stream draws.
struct RleShape {
    std::int64_t paddedWidth = 0;  // pixels in a padded row: some encoders code the padding
    std::int64_t rows = 0;
    std::int64_t bitCount = 0;  // 8 for RLE8, 4 for RLE4
};

// True when the `size`-byte stream at 0-based `start` keeps every run, end of line and delta
// inside `shape` and reaches an end of bitmap (00 01) before its last byte, with no other RLE
// header starting in the pieces of it walked.
bool rleWalksCleanly(const SourceView& source, std::int64_t start, std::int64_t size, const RleShape& shape);

}  // namespace engine
