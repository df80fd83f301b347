// The resource table of a Windows program (PE32 or PE32+ executable or DLL): each resource's
// type, name or ID and language, and where its data lies in the file. A bounded reader: a damaged
// or hostile table costs the map, never more than a read of the table's own bytes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/source_view.h"

namespace engine {

// The resource types whose data the search knows (the others keep their number).
namespace rt {
inline constexpr std::uint16_t kCursor = 1;
inline constexpr std::uint16_t kBitmap = 2;
inline constexpr std::uint16_t kIcon = 3;
inline constexpr std::uint16_t kRcData = 10;
inline constexpr std::uint16_t kGroupCursor = 12;
inline constexpr std::uint16_t kGroupIcon = 14;
inline constexpr std::uint16_t kAniCursor = 21;
inline constexpr std::uint16_t kAniIcon = 22;
}  // namespace rt

// A resource's type or name: a number, or a name (UTF-8, from the table's UTF-16).
struct ResourceName {
    bool named = false;
    std::uint16_t id = 0;
    std::string name;

    friend bool operator==(const ResourceName&, const ResourceName&) = default;
};

// One resource as the table holds it, and its data's place in the file.
struct ResourceLeaf {
    ResourceName type;
    ResourceName name;
    std::uint16_t language = 0;
    std::int64_t offset = 0;  // 0-based file offset of the data
    std::int64_t size = 0;    // bytes of data, all inside the file

    friend bool operator==(const ResourceLeaf&, const ResourceLeaf&) = default;
};

// Which resource a found picture is the data of.
struct ResourceRef {
    ResourceName type;
    ResourceName name;
    std::uint16_t language = 0;

    friend bool operator==(const ResourceRef&, const ResourceRef&) = default;
};

// The reference to `leaf`, as a found image holds it: one record that every copy of the image shares,
// so its names are not copied with each.
inline std::shared_ptr<const ResourceRef> refOf(const ResourceLeaf& leaf) {
    return std::make_shared<const ResourceRef>(ResourceRef{leaf.type, leaf.name, leaf.language});
}

enum class ResourceMapStatus {
    Read,         // a PE with a resource table, read whole
    NotPe,        // no PE headers: nothing to map
    NoResources,  // a PE without a resource table
    Damaged,      // a table that cannot be trusted: the map is empty
};

class ResourceMap {
  public:
    ResourceMap() = default;
    ResourceMap(ResourceMapStatus status, std::vector<ResourceLeaf> leaves, const char* problem = "");

    ResourceMapStatus status() const { return m_status; }
    // For a damaged table, what was wrong with it (English, for a note on stderr).
    const char* problem() const { return m_problem; }
    // Leaves in the order Windows lists them: by type, name and language, names before IDs and
    // IDs ascending at each level.
    const std::vector<ResourceLeaf>& leaves() const { return m_leaves; }
    bool empty() const { return m_leaves.empty(); }

    // The leaf whose data starts at 0-based file offset `offset`, or null; the first in table
    // order when several share it.
    const ResourceLeaf* leafStartingAt(std::int64_t offset) const;
    // The leaf a picture found at `offset` is the data of: one starting there, or a cursor's,
    // whose picture follows its 4-byte hot spot. Null when none.
    const ResourceLeaf* leafOfPictureAt(std::int64_t offset) const;
    // The first leaf (lowest language in table order) of type `type` with ID `id`, or null.
    const ResourceLeaf* find(std::uint16_t type, std::uint16_t id) const;

  private:
    // The lookups' keys kept apart from the leaves, so that a search reads a few cache lines of
    // keys and not a leaf's names at every step.
    struct OffsetKey {
        std::int64_t offset;
        std::uint32_t leaf;  // index in m_leaves
    };
    struct IdKey {
        std::uint32_t typeAndId;  // type ID in the high half, name ID in the low
        std::uint32_t leaf;
    };

    // Where a lookup ended, for the next to start from: a search asks in the order the file lies.
    // Only a hint, so a copy starts afresh and threads that share a map may overwrite it.
    struct Hint {
        mutable std::atomic<std::size_t> at{0};
        Hint() = default;
        Hint(const Hint& /*other*/) {}
        Hint& operator=(const Hint& /*other*/) { return *this; }
    };

    ResourceMapStatus m_status = ResourceMapStatus::NotPe;
    const char* m_problem = "";
    std::vector<ResourceLeaf> m_leaves;
    std::vector<OffsetKey> m_byOffset;  // every leaf, by offset then index
    std::vector<IdKey> m_byId;          // the leaves known by type and name IDs, by both then index
    Hint m_offsetHint;
    Hint m_idHint;
};

// The most leaves a table may hold: far above any real program's, low enough that a hostile
// table cannot make the map large.
inline constexpr std::size_t kMostResourceLeaves = 1 << 18;

// Reads the resource table of `source` when it is a PE file. Reads only the headers, the section
// table and the table's directories, each bounded by the file and the resource section.
ResourceMap readResourceMap(const SourceView& source);

}  // namespace engine
