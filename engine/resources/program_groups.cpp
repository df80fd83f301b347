// ProgramGroups: the groups in the order their directories lie, so the search hands them on in
// the order of the file.
#include "engine/resources/program_groups.h"

#include <algorithm>

#include "engine/image_layout.h"
#include "engine/resources/block_cache.h"
#include "engine/resources/icon_group.h"

namespace engine {
namespace {

std::string groupName(const ResourceLeaf& leaf) {
    const std::string kind = leaf.type.id == rt::kGroupCursor ? "cursor group " : "icon group ";
    return kind + (leaf.name.named ? "\"" + leaf.name.name + "\"" : "#" + std::to_string(leaf.name.id));
}

}  // namespace

ProgramGroups::ProgramGroups(const SourceView& file, const ResourceMap& map, Position first, Position last,
                             std::vector<std::string>& notes) {
    // Group directories and their members' headers lie close together.
    const BlockCache source(file);
    for (const ResourceLeaf& leaf : map.leaves()) {
        if (leaf.type.named || (leaf.type.id != rt::kGroupIcon && leaf.type.id != rt::kGroupCursor)) continue;
        const IconGroupRead read = readIconGroup(source, map, leaf);
        const bool here = leaf.offset + 1 >= first && leaf.offset + 1 <= last;
        if (!read.group) {
            // Told by the search whose positions hold the directory, once however a source is cut.
            if (here) notes.push_back(groupName(leaf) + " left out: " + read.problem);
            continue;
        }
        const std::int64_t hotSpot = read.group->cursor ? 4 : 0;
        for (const IconGroupMember& m : read.group->members) m_memberData.insert(m.offset - hotSpot);
        if (here) {
            FoundImage image = iconGroupImage(*read.group);
            image.resource = refOf(leaf);
            m_groups.push_back(std::move(image));
        }
    }
    std::stable_sort(m_groups.begin(), m_groups.end(),
                     [](const FoundImage& a, const FoundImage& b) { return a.candidate < b.candidate; });
}

}  // namespace engine
