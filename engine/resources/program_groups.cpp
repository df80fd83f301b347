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
    readFieldsOf(file, [&](const SourceView& source) { readGroups(source, map, first, last, notes); });
    std::stable_sort(m_groups.begin(), m_groups.end(),
                     [](const FoundImage& a, const FoundImage& b) { return a.candidate < b.candidate; });
    std::sort(m_memberData.begin(), m_memberData.end());
    std::sort(m_pngMembers.begin(), m_pngMembers.end(),
              [](const PngMember& a, const PngMember& b) { return a.offset < b.offset; });
}

void ProgramGroups::readGroups(const SourceView& source, const ResourceMap& map, Position first,
                               Position last, std::vector<std::string>& notes) {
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
        for (const IconGroupMember& m : read.group->members) {
            m_memberData.push_back(m.offset - hotSpot);
            if (m.png) m_pngMembers.push_back({m.offset, *m.png});
        }
        if (here) {
            FoundImage image = iconGroupImage(*read.group);
            image.resource = refOf(leaf);
            m_groups.push_back(std::move(image));
        }
    }
}

bool ProgramGroups::isMember(std::int64_t offset) const {
    return std::binary_search(m_memberData.begin(), m_memberData.end(), offset);
}

const ValidatedPng* ProgramGroups::pngMemberAt(std::int64_t offset) const {
    const auto at = std::lower_bound(m_pngMembers.begin(), m_pngMembers.end(), offset,
                                     [](const PngMember& m, std::int64_t o) { return m.offset < o; });
    return at != m_pngMembers.end() && at->offset == offset ? &at->png : nullptr;
}

}  // namespace engine
