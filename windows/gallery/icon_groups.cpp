// IconGroups: members by where they lie, groups by where their members lie.
#include "windows/gallery/icon_groups.h"

#include "windows/gallery/view_choice.h"

namespace gallery {
namespace {

// Where each member's bytes start, in the group's order.
template <typename Each>
void forEachMemberStart(const engine::FoundImage& group, Each&& each) {
    each(group.sourceStart);
    for (const engine::SourcePiece& piece : group.morePieces) each(piece.start);
}

}  // namespace

std::vector<std::size_t> IconGroups::add(std::size_t item, const engine::FoundImage& image) {
    if (isGroup(image)) {
        forEachMemberStart(image, [&](platform::Position start) { m_namedBy[start].push_back(item); });
        return {};
    }
    if (!image.groupMember) return {};
    // A picture found twice at one place is one member; the first is kept.
    if (!m_memberAt.try_emplace(image.candidate, item).second) return {};
    return groupsNaming(image);
}

std::vector<std::optional<std::size_t>> IconGroups::membersOf(const engine::FoundImage& group) const {
    std::vector<std::optional<std::size_t>> members;
    forEachMemberStart(group, [&](platform::Position start) {
        const auto at = m_memberAt.find(start);
        members.push_back(at == m_memberAt.end() ? std::nullopt : std::optional(at->second));
    });
    return members;
}

std::vector<std::size_t> IconGroups::groupsNaming(const engine::FoundImage& member) const {
    const auto at = m_namedBy.find(member.candidate);
    return at == m_namedBy.end() ? std::vector<std::size_t>{} : at->second;
}

}  // namespace gallery
