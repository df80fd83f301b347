// What the viewer tells of the picture it shows, as the picture's tooltip and accessible description:
// its size, bit count, kind and offset, so that a 48 x 48 icon is told from a 32 x 32 one at a glance.
#pragma once

#include <QString>

namespace engine {
struct FoundImage;
}

namespace viewer {

// "48 × 48 ピクセル、32 ビット、アイコン、オフセット 1,234 (0x4D2)": the picture's height (an
// icon's real one, a top-down bitmap's without its sign), the bit count where the image has one, the
// kind, and the 0-based offset the listing shows; then the program resource it is, if any.
QString pictureDescription(const engine::FoundImage& image);

// " - オフセット 1,234 (48 × 48)": what a viewer's caption adds when several may be open, so each
// tells which picture it shows.
QString pictureTitle(const engine::FoundImage& image);

}  // namespace viewer
