// What a source's own tables say of the bytes that start at a candidate: a resource's data or
// an icon directory's entry names their kind and size. The header rule takes that as evidence
// beside the header's own fields; the search looks it up in a HolderIndex.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// Which kind of picture the table says the bytes are.
enum class HolderKind { Bitmap, Icon };

struct Holder {
    HolderKind kind = HolderKind::Bitmap;
    std::int64_t bytes = 0;  // the size the table gives, from the candidate
};

// The holders a source's tables name, by the 0-based offset at which their bytes start.
class HolderIndex {
  public:
    // Records a holder whose bytes start at `offset`; a second holder at the same offset keeps
    // the first.
    void add(std::int64_t offset, Holder holder);

    // The holder whose bytes start exactly at `offset`, if any.
    std::optional<Holder> at(std::int64_t offset) const;

    bool empty() const { return m_entries.empty(); }

  private:
    struct Entry {
        std::int64_t offset = 0;
        Holder holder;
    };
    std::vector<Entry> m_entries;  // sorted by offset
};

}  // namespace engine
