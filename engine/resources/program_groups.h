// A program's icon and cursor groups as a search hands them on: each directory read when the
// search starts, each group's pictures checked when the search first needs to know whether the
// group holds (at one of its members, or at its directory's place), so that their bytes are most
// often read from the search's own chunk. Each group is handed on as a found item when the search
// passes its directory's place.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/found_image.h"
#include "engine/png_rule.h"
#include "engine/resources/block_cache.h"
#include "engine/resources/icon_group.h"
#include "engine/resources/resource_map.h"
#include "engine/source_view.h"

namespace engine {

class ProgramGroups {
  public:
    using Notes = std::function<void(const std::string&)>;

    // The groups of `map` in `source`; those whose directory lies at the 1-based positions
    // first..last are handed on. Each of those left out is told to `notes`, in table order.
    // `source` and `map` must outlive this.
    ProgramGroups(const SourceView& source, const ResourceMap& map, Position first, Position last,
                  Notes notes);

    // Hands on (`handOn(const FoundImage&)`) each group not handed on yet whose directory lies
    // before `position`, in the order they lie.
    template <typename HandOn>
    void handOnBefore(Position position, HandOn&& handOn) {
        while (m_nextHere < m_here.size() && m_groups[m_here[m_nextHere]].candidate < position) {
            const Group& group = decided(m_here[m_nextHere++]);
            if (group.image) handOn(*group.image);
        }
    }

    // Whether the resource whose data starts at `offset` is a member of a group that holds.
    bool isMember(std::int64_t offset);

    // What the PNG rule found at `offset` when a PNG-coded member of a group that holds lies there,
    // or null: the search need not check its chunks' CRCs a second time.
    const ValidatedPng* pngMemberAt(std::int64_t offset);

    // Decides every group still open, so that each one left out is told: for a search that ends
    // before it passes them all.
    void decideAll();

  private:
    struct Group {
        const ResourceLeaf* leaf = nullptr;
        Position candidate = 0;             // the directory's place
        bool here = false;                  // handed on and told by this search
        std::optional<IconGroupPlan> plan;  // until decided
        std::optional<IconGroup> held;      // a group that holds, once decided
        std::optional<FoundImage> image;    // ... and handed on by this search
        std::string problem;                // a group left out: why
    };
    // A member of a group, by the offset of its resource's data.
    struct MemberKey {
        std::int64_t leafOffset;
        std::uint32_t group;   // index in m_groups
        std::uint32_t member;  // index in the group's members
    };

    const Group& decided(std::size_t index);
    // Tells, in table order, each group left out whose earlier groups are all decided.
    void tellDecided();

    BlockCache m_source;  // the chunk's bytes where it holds them, else exact reads a block at a time
    Notes m_notes;
    std::vector<Group> m_groups;       // in table order
    std::vector<std::size_t> m_here;   // indexes of the groups handed on, in the order they lie
    std::size_t m_nextHere = 0;        // in m_here: the next to hand on
    std::size_t m_nextTold = 0;        // in m_groups: the first not told yet
    std::vector<MemberKey> m_members;  // by offset, then group
    std::size_t m_memberHint = 0;      // where the last lookup in m_members ended
};

}  // namespace engine
