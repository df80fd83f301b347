// A program's icon and cursor groups as a search hands them on: all read once when the search
// starts, each handed on as a found item when the search passes its directory's place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/found_image.h"
#include "engine/png_rule.h"
#include "engine/resources/resource_map.h"
#include "engine/source_view.h"

namespace engine {

class ProgramGroups {
  public:
    // Reads every group of `map` that `source` holds whole; those whose directory lies at the
    // 1-based positions first..last are handed on. Each group left out adds a line to `notes`.
    ProgramGroups(const SourceView& source, const ResourceMap& map, Position first, Position last,
                  std::vector<std::string>& notes);

    // Hands on (`handOn(const FoundImage&)`) each group not handed on yet whose directory lies
    // before `position`, in the order they lie.
    template <typename HandOn>
    void handOnBefore(Position position, HandOn&& handOn) {
        while (m_next < m_groups.size() && m_groups[m_next].candidate < position) handOn(m_groups[m_next++]);
    }

    // Whether the resource whose data starts at `offset` is a member of a group that was read.
    bool isMember(std::int64_t offset) const;

    // What the PNG rule found at `offset` when a group's PNG-coded member lies there, or null: the
    // search need not check its chunks' CRCs a second time.
    const ValidatedPng* pngMemberAt(std::int64_t offset) const;

  private:
    std::vector<FoundImage> m_groups;
    std::size_t m_next = 0;
    struct PngMember {
        std::int64_t offset;
        ValidatedPng png;
    };
    void readGroups(const SourceView& source, const ResourceMap& map, Position first, Position last,
                    std::vector<std::string>& notes);

    std::vector<std::int64_t> m_memberData;  // sorted
    std::vector<PngMember> m_pngMembers;     // sorted by offset
};

}  // namespace engine
