// Icon and cursor files kept whole inside another file (a program's data, an installer, an
// archive member, an animated cursor's frames): a directory whose entries point at pictures that
// validation takes, of the sizes the entries state, all inside the file's extent.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/source_view.h"

namespace engine {

struct StoredIconFile {
    bool cursor = false;
    std::int64_t offset = 0;  // 0-based offset of the directory: the file's first byte
    std::int64_t extent = 0;  // to the end of the picture that ends last
    std::int32_t members = 0;
    // The largest member's picture: most pixels, then most bits.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int16_t bitCount = 0;
};

// The most members a stored file is looked for with; far above what icon writers put in one.
inline constexpr std::int64_t kMostStoredIconMembers = 256;

// The icon or cursor file whose first picture starts at 0-based `picture`: its directory stands
// right in front of it, as every icon writer lays the file out. nullopt when there is none.
std::optional<StoredIconFile> storedIconFileBefore(const SourceView& source, std::int64_t picture);

}  // namespace engine
