// A sorted vector: a source's tables name at most a few thousand pictures, and the search asks
// about far more candidates than there are holders.
#include "engine/holder.h"

#include <algorithm>

namespace engine {

void HolderIndex::add(std::int64_t offset, Holder holder) {
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), offset,
                                     [](const Entry& e, std::int64_t o) { return e.offset < o; });
    if (at != m_entries.end() && at->offset == offset) return;
    m_entries.insert(at, Entry{offset, holder});
}

std::optional<Holder> HolderIndex::at(std::int64_t offset) const {
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), offset,
                                     [](const Entry& e, std::int64_t o) { return e.offset < o; });
    if (it == m_entries.end() || it->offset != offset) return std::nullopt;
    return it->holder;
}

}  // namespace engine
