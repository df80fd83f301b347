// storedIconFileBefore: the bytes in front of the picture are read once; each count that would put
// a directory's start there is tried, cheapest test first.
#include "engine/stored_icon_file.h"

#include <algorithm>
#include <vector>

#include "engine/header_rule.h"
#include "engine/icon_file.h"
#include "engine/little_endian.h"
#include "engine/png_rule.h"

namespace engine {
namespace {

constexpr std::uint16_t kIconType = 1;
constexpr std::uint16_t kCursorType = 2;

std::uint8_t sizeByte(std::int64_t pixels) {
    return pixels > 0 && pixels < 256 ? static_cast<std::uint8_t>(pixels) : 0;
}

struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int16_t bitCount = 0;
};

// The picture at `at` of at most `bytes` bytes, as validation takes it.
std::optional<Picture> pictureAt(const SourceView& source, std::int64_t at, std::int64_t bytes) {
    if (const std::optional<ValidatedPng> png = validatePng(source, at)) {
        if (png->extent > bytes) return std::nullopt;
        return Picture{png->width, png->height, png->bitCount};
    }
    const std::optional<ValidatedImage> dib = validateInfoHeader(source, at);
    if (!dib || dib->extent > bytes) return std::nullopt;
    return Picture{dib->width, dib->storedHeight / 2, dib->bitCount};
}

// The file whose directory of `count` entries is `directory` (its bytes from `offset`), or nullopt.
std::optional<StoredIconFile> fileAt(const SourceView& source, std::int64_t offset,
                                     const std::uint8_t* directory, std::int64_t count) {
    const std::int64_t first =
        static_cast<std::int64_t>(kIconDirSize) + count * static_cast<std::int64_t>(kIconDirEntrySize);
    StoredIconFile file;
    file.cursor = le::u16(directory + 2) == kCursorType;
    file.offset = offset;
    file.members = static_cast<std::int32_t>(count);
    bool firstFollows = false;
    std::int64_t best = -1;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint8_t* e = directory + kIconDirSize + kIconDirEntrySize * static_cast<std::size_t>(i);
        const std::int64_t bytes = le::u32(e + 8);
        const std::int64_t at = le::u32(e + 12);
        if (bytes == 0 || at < first || offset + at + bytes > source.length()) return std::nullopt;
        firstFollows = firstFollows || at == first;
        const std::optional<Picture> picture = pictureAt(source, offset + at, bytes);
        if (!picture || e[0] != sizeByte(picture->width) || e[1] != sizeByte(picture->height))
            return std::nullopt;
        file.extent = std::max(file.extent, at + bytes);
        const std::int64_t pixels = std::int64_t{picture->width} * picture->height;
        if (pixels > best || (pixels == best && picture->bitCount > file.bitCount)) {
            best = pixels;
            file.width = picture->width;
            file.height = picture->height;
            file.bitCount = picture->bitCount;
        }
    }
    if (!firstFollows) return std::nullopt;
    return file;
}

}  // namespace

std::optional<StoredIconFile> storedIconFileBefore(const SourceView& source, std::int64_t picture) {
    const std::int64_t most =
        std::min(kMostStoredIconMembers, (picture - static_cast<std::int64_t>(kIconDirSize)) /
                                             static_cast<std::int64_t>(kIconDirEntrySize));
    if (most < 1) return std::nullopt;
    const std::int64_t windowStart = picture - static_cast<std::int64_t>(kIconDirSize) -
                                     most * static_cast<std::int64_t>(kIconDirEntrySize);
    std::vector<std::uint8_t> window(static_cast<std::size_t>(picture - windowStart));
    source.read(windowStart, window);
    for (std::int64_t count = 1; count <= most; ++count) {
        const std::int64_t offset = picture - static_cast<std::int64_t>(kIconDirSize) -
                                    count * static_cast<std::int64_t>(kIconDirEntrySize);
        const std::uint8_t* directory = window.data() + (offset - windowStart);
        const std::uint16_t type = le::u16(directory + 2);
        if (le::u16(directory) != 0 || (type != kIconType && type != kCursorType) ||
            le::u16(directory + 4) != count)
            continue;
        if (std::optional<StoredIconFile> file = fileAt(source, offset, directory, count)) return file;
    }
    return std::nullopt;
}

}  // namespace engine
