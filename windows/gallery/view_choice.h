// What the gallery's cells are: every picture found (the grid as it has always been), or a program's
// icons as the program has them, one cell per icon or cursor group and per picture no group names.
#pragma once

#include "engine/found_image.h"

namespace gallery {

enum class ViewChoice { Pictures, Icons };

// Whether `image` has a cell of its own in `view`: a group's member is shown in its group's cell.
inline bool isCellOf(ViewChoice view, const engine::FoundImage& image) {
    return view == ViewChoice::Pictures || !image.groupMember;
}

// Whether `image` is a program's icon or cursor group.
inline bool isGroup(const engine::FoundImage& image) {
    return image.kind == engine::ImageKind::IconGroup || image.kind == engine::ImageKind::CursorGroup;
}

}  // namespace gallery
