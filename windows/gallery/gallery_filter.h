// What the gallery shows of the images found: those of one kind (or of every kind) that are at
// least (and at most) as wide and as high as asked. Each kind of the engine's kind table is one choice.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/found_image.h"

namespace gallery {

// One choice of the kind filter: its caption and the kind it keeps (every kind when empty).
struct KindChoice {
    const char* caption;
    std::optional<engine::ImageKind> kind;
};

// The kind filter's choices, in the order the window offers them; the first keeps every kind.
std::span<const KindChoice> kindChoices();

struct GalleryFilter {
    std::optional<engine::ImageKind> kind;
    std::int32_t minWidth = 0;
    std::int32_t minHeight = 0;
    // No larger than these (0: no limit); a minimum equal to its maximum asks for that exact size.
    std::int32_t maxWidth = 0;
    std::int32_t maxHeight = 0;

    // Whether `image` is shown; a top-down picture's height counts by its size, not its sign.
    bool accepts(const engine::FoundImage& image) const;
    // Whether every image is shown.
    bool showsAll() const {
        return !kind && minWidth <= 0 && minHeight <= 0 && maxWidth <= 0 && maxHeight <= 0;
    }
};

}  // namespace gallery
