// The kind filter's choices, from the kind table, and the size test.
#include "windows/gallery/gallery_filter.h"

#include <array>
#include <cstdlib>

namespace gallery {
namespace {

// Every kind, then each kind in the order of the kind table, by its caption there.
constexpr std::array<KindChoice, engine::kImageKinds.size() + 1> makeChoices() {
    std::array<KindChoice, engine::kImageKinds.size() + 1> choices{};
    choices[0] = KindChoice{"すべての種類", std::nullopt};
    for (std::size_t i = 0; i < engine::kImageKinds.size(); ++i)
        choices[i + 1] = KindChoice{engine::kImageKinds[i].caption, engine::kImageKinds[i].kind};
    return choices;
}

constexpr auto kChoices = makeChoices();

// Widened before the sign is dropped, because the magnitude of -2147483648 does not fit in 32
// bits.
std::int64_t magnitude(std::int32_t value) { return std::llabs(static_cast<std::int64_t>(value)); }

}  // namespace

std::span<const KindChoice> kindChoices() { return kChoices; }

bool GalleryFilter::accepts(const engine::FoundImage& image) const {
    if (kind && image.kind != *kind) return false;
    const auto width = magnitude(image.width);
    const auto height = magnitude(image.height);
    if (maxWidth > 0 && width > maxWidth) return false;
    if (maxHeight > 0 && height > maxHeight) return false;
    return width >= minWidth && height >= minHeight;
}

}  // namespace gallery
