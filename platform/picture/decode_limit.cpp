// decodeByteLimit: QImageReader's limit is kept in MiB, for the whole process.
#include "platform/picture/decode_limit.h"

#include <QImageReader>

namespace platform {

std::int64_t decodeByteLimit() { return std::int64_t{QImageReader::allocationLimit()} << 20; }

bool fitsDecodeLimit(std::int64_t width, std::int64_t height, std::int64_t bytesPerPixel) {
    const std::int64_t limit = decodeByteLimit();
    if (limit == 0) return true;
    if (width < 0 || height < 0 || bytesPerPixel < 1) return false;
    // Divided, not multiplied: sides from a header can be anything.
    return width == 0 || height == 0 || height <= limit / bytesPerPixel / width;
}

}  // namespace platform
