// The kind table and the size test.
#include "windows/gallery/gallery_filter.h"

#include <array>
#include <cstdlib>

namespace gallery {
namespace {

// Holds the captions for image kinds and tests images against a filter. One table serves both the
// filter's choices and the cell labels, so a caption edited here changes in both places.
constexpr std::array kChoices{
    KindChoice{"すべての種類", std::nullopt},
    KindChoice{"BMPファイル", engine::ImageKind::File},
    KindChoice{"ビットマップ", engine::ImageKind::Bitmap},
    KindChoice{"アイコン", engine::ImageKind::Icon},
    KindChoice{"PNG画像", engine::ImageKind::Png},
};

// Widened before the sign is dropped, because the magnitude of -2147483648 does not fit in 32
// bits.
std::int64_t magnitude(std::int32_t value) { return std::llabs(static_cast<std::int64_t>(value)); }

}  // namespace

std::span<const KindChoice> kindChoices() { return kChoices; }

const char* kindCaption(engine::ImageKind kind) {
    for (const KindChoice& choice : kChoices) {
        if (choice.kind == kind) return choice.caption;
    }
    return engine::kindName(kind);
}

bool GalleryFilter::accepts(const engine::FoundImage& image) const {
    if (kind && image.kind != *kind) return false;
    return magnitude(image.width) >= minWidth && magnitude(image.height) >= minHeight;
}

}  // namespace gallery
