// The one bound on the memory a picture decoded for display may take, on every path alike (the
// viewer, an icon's mask and colour rows, the thumbnails decoded whole): the image reader's own
// allocation limit, so that no path goes around it.
#pragma once

#include <cstdint>

namespace platform {

// The bytes a decoded picture may take; 0 when the reader's limit is switched off.
std::int64_t decodeByteLimit();

// Whether a picture of `width` x `height` pixels of `bytesPerPixel` bytes each stays within it.
bool fitsDecodeLimit(std::int64_t width, std::int64_t height, std::int64_t bytesPerPixel = 4);

}  // namespace platform
