// programIcon: the map's leaves are already in Windows' order.
#include "engine/resources/program_icon.h"

#include "engine/image_layout.h"
#include "engine/resources/icon_group.h"

namespace engine {

std::optional<FoundImage> programIcon(const SourceView& source, const ResourceMap& map) {
    for (const ResourceLeaf& leaf : map.leaves()) {
        if (leaf.type.named || leaf.type.id != rt::kGroupIcon) continue;
        const IconGroupRead read = readIconGroup(source, map, leaf);
        // A group that gives nothing does not end the search: the next may still serve.
        if (!read.group) continue;
        FoundImage image = iconGroupImage(*read.group);
        // Copies the leaf's names and language, so the image does not depend on `map` afterwards.
        image.resource = refOf(leaf);
        return image;
    }
    // A damaged table ends here too, its map having no leaves.
    return std::nullopt;
}

}  // namespace engine
