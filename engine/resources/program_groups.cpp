// ProgramGroups: a group is decided once, the first time anything asks; the search asks at its
// members as it finds them, when their bytes are in its chunk, and at its directory's place.
#include "engine/resources/program_groups.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "engine/image_layout.h"
#include "engine/resources/hinted_search.h"

namespace engine {
namespace {

constexpr std::int64_t kHotSpotBytes = 4;

std::string groupName(const ResourceLeaf& leaf) {
    const std::string kind = leaf.type.id == rt::kGroupCursor ? "cursor group " : "icon group ";
    return kind + (leaf.name.named ? "\"" + leaf.name.name + "\"" : "#" + std::to_string(leaf.name.id));
}

// Bytes the scan holds in memory, read in place, in front of a view for the rest: a group's
// pictures lie together, most often all in the chunk the scan is at.
class HeldPart : public SourceView {
  public:
    HeldPart(const SourceView& rest, std::int64_t from, std::span<const std::uint8_t> bytes)
        : m_rest(rest), m_from(from), m_bytes(bytes) {}

    std::int64_t length() const override { return m_rest.length(); }
    void read(std::int64_t offset, std::span<std::uint8_t> out) const override {
        if (const std::uint8_t* at = bytesInMemory(offset, out.size())) {
            std::memcpy(out.data(), at, out.size());
            return;
        }
        m_rest.read(offset, out);
    }
    const std::uint8_t* bytesInMemory(std::int64_t offset, std::size_t size) const override {
        if (offset >= m_from &&
            offset - m_from + static_cast<std::int64_t>(size) <= static_cast<std::int64_t>(m_bytes.size()))
            return m_bytes.data() + (offset - m_from);
        return m_rest.bytesInMemory(offset, size);
    }

  private:
    const SourceView& m_rest;
    std::int64_t m_from;
    std::span<const std::uint8_t> m_bytes;
};

// The bytes a group's check reads: its pictures, a cursor's hot spots, and a little past the end
// that the PNG rule looks at.
std::pair<std::int64_t, std::int64_t> picturesOf(const IconGroup& group, std::int64_t length) {
    constexpr std::int64_t kPastTheEnd = 64;
    std::int64_t from = length;
    std::int64_t to = 0;
    for (const IconGroupMember& m : group.members) {
        from = std::min(from, m.offset - kHotSpotBytes);
        to = std::max(to, m.offset + m.bytes + kPastTheEnd);
    }
    from = std::max<std::int64_t>(from, 0);
    return {from, std::max(from, std::min(to, length))};
}

}  // namespace

ProgramGroups::ProgramGroups(const SourceView& source, const ResourceMap& map, Position first, Position last,
                             Notes notes)
    : m_source(source), m_notes(std::move(notes)) {
    for (const ResourceLeaf& leaf : map.leaves()) {
        if (leaf.type.named || (leaf.type.id != rt::kGroupIcon && leaf.type.id != rt::kGroupCursor)) continue;
        Group group;
        group.leaf = &leaf;
        group.candidate = leaf.offset + 1;
        group.here = group.candidate >= first && group.candidate <= last;
        // The directories lie together, so they cost a block or two.
        group.plan = planIconGroup(m_source, map, leaf);
        const auto index = static_cast<std::uint32_t>(m_groups.size());
        const std::int64_t hotSpot = group.plan->group.cursor ? kHotSpotBytes : 0;
        const std::vector<IconGroupMember>& members = group.plan->group.members;
        for (std::size_t m = 0; m < members.size(); ++m)
            m_members.push_back({members[m].offset - hotSpot, index, static_cast<std::uint32_t>(m)});
        if (group.here) m_here.push_back(index);
        m_groups.push_back(std::move(group));
    }
    std::stable_sort(m_here.begin(), m_here.end(), [&](std::size_t a, std::size_t b) {
        return m_groups[a].candidate < m_groups[b].candidate;
    });
    std::sort(m_members.begin(), m_members.end(), [](const MemberKey& a, const MemberKey& b) {
        return std::pair(a.leafOffset, a.group) < std::pair(b.leafOffset, b.group);
    });
}

const ProgramGroups::Group& ProgramGroups::decided(std::size_t index) {
    Group& group = m_groups[index];
    if (!group.plan) return group;
    const auto [from, to] = picturesOf(group.plan->group, m_source.length());
    const auto size = static_cast<std::size_t>(to - from);
    const std::uint8_t* held = m_source.bytesInMemory(from, size);
    IconGroupRead read =
        held != nullptr ? completeIconGroup(HeldPart(m_source, from, {held, size}), std::move(*group.plan))
                        : completeIconGroup(m_source, std::move(*group.plan));
    group.plan.reset();
    if (read.group) {
        if (group.here) {
            group.image = iconGroupImage(*read.group);
            group.image->resource = refOf(*group.leaf);
        }
        group.held = std::move(read.group);
    } else {
        group.problem = std::move(read.problem);
    }
    tellDecided();
    return group;
}

void ProgramGroups::tellDecided() {
    for (; m_nextTold < m_groups.size(); ++m_nextTold) {
        const Group& group = m_groups[m_nextTold];
        if (!group.here) continue;
        if (group.plan) return;
        if (!group.held) m_notes(groupName(*group.leaf) + " left out: " + group.problem);
    }
}

void ProgramGroups::decideAll() {
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].here) decided(i);
    tellDecided();
}

bool ProgramGroups::isMember(std::int64_t offset) {
    auto at = hintedLowerBound(m_members.begin(), m_members.end(), m_memberHint, offset,
                               [](const MemberKey& k, std::int64_t o) { return k.leafOffset < o; });
    bool member = false;
    // Every group naming it is decided now, while its bytes are at hand.
    for (; at != m_members.end() && at->leafOffset == offset; ++at)
        if (decided(at->group).held) member = true;
    return member;
}

const ValidatedPng* ProgramGroups::pngMemberAt(std::int64_t offset) {
    // An icon's picture starts its resource's data, a cursor's follows its hot spot.
    for (const std::int64_t hotSpot : {std::int64_t{0}, kHotSpotBytes}) {
        auto at = hintedLowerBound(m_members.begin(), m_members.end(), m_memberHint, offset - hotSpot,
                                   [](const MemberKey& k, std::int64_t o) { return k.leafOffset < o; });
        for (; at != m_members.end() && at->leafOffset == offset - hotSpot; ++at) {
            const Group& group = decided(at->group);
            if (!group.held || (group.held->cursor ? kHotSpotBytes : 0) != hotSpot) continue;
            const IconGroupMember& m = group.held->members[at->member];
            if (m.png) return &*m.png;
        }
    }
    return nullptr;
}

}  // namespace engine
