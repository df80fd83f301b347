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

std::vector<std::size_t> IconGroups::add(std::size_t item, const engine::FoundImage& image,
                                         std::uint32_t source) {
    if (isGroup(image)) {
        forEachMemberStart(image, [&](platform::Position start) {
            m_namedBy[Place{source, start}].push_back(item);
        });
        return {};
    }
    if (!image.groupMember) return {};
    // A picture found twice at one place is one member; the first is kept.
    if (!m_memberAt.try_emplace(Place{source, image.candidate}, item).second) return {};
    return groupsNaming(image, source);
}

std::vector<std::optional<std::size_t>> IconGroups::membersOf(const engine::FoundImage& group,
                                                              std::uint32_t source) const {
    std::vector<std::optional<std::size_t>> members;
    forEachMemberStart(group, [&](platform::Position start) {
        const auto at = m_memberAt.find(Place{source, start});
        members.push_back(at == m_memberAt.end() ? std::nullopt : std::optional(at->second));
    });
    return members;
}

std::vector<std::size_t> IconGroups::groupsNaming(const engine::FoundImage& member,
                                                  std::uint32_t source) const {
    const auto at = m_namedBy.find(Place{source, member.candidate});
    return at == m_namedBy.end() ? std::vector<std::size_t>{} : at->second;
}

}  // namespace gallery
