// readResourceMap: the table's three levels (type, name, language) walked from the root, each
// directory read once and in one piece, bounded by the resource section's bytes in the file.
#include "engine/resources/resource_map.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "engine/little_endian.h"
#include "engine/resources/block_cache.h"
#include "engine/resources/hinted_search.h"
#include "engine/resources/pe_headers.h"

namespace engine {
namespace {

constexpr std::int64_t kDirectoryBytes = 16;
constexpr std::int64_t kEntryBytes = 8;
constexpr std::int64_t kDataEntryBytes = 16;
constexpr std::uint32_t kHighBit = 0x80000000U;
constexpr int kLevels = 3;  // type, name, language

// UTF-16LE code units as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8(const std::vector<std::uint16_t>& units) {
    std::string out;
    const auto put = [&](std::uint32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t u = units[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            put(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            put(0xFFFD);
        } else {
            put(u);
        }
    }
    return out;
}

// An entry as the directory stores it: its name field (a name's offset with the high bit, else an
// ID) and OffsetToData (a subdirectory with the high bit, else a data entry).
struct Entry {
    std::uint32_t name = 0;
    std::uint32_t target = 0;

    bool named() const { return (name & kHighBit) != 0; }
    std::uint16_t id() const { return static_cast<std::uint16_t>(name); }
};

// The directories a walk has reached, by offset: an open-addressed set, as a table holds
// thousands of directories and each would otherwise cost an allocation.
class DirectorySet {
  public:
    // False when `relative` was there already.
    bool insert(std::uint32_t relative) {
        if ((m_count + 1) * 2 > m_slots.size()) grow();
        if (!place(m_slots, relative)) return false;
        ++m_count;
        return true;
    }

  private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;  // a directory's offset has the high bit clear

    // Offsets are mostly multiples of 8: the product's high bits choose the slot.
    static bool place(std::vector<std::uint32_t>& slots, std::uint32_t key) {
        const std::size_t mask = slots.size() - 1;
        const int bits = std::countr_zero(slots.size());
        for (auto at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - bits));;
             at = (at + 1) & mask) {
            if (slots[at] == key) return false;
            if (slots[at] == kEmpty) {
                slots[at] = key;
                return true;
            }
        }
    }
    void grow() {
        std::vector<std::uint32_t> slots(std::max<std::size_t>(64, m_slots.size() * 2), kEmpty);
        for (const std::uint32_t key : m_slots)
            if (key != kEmpty) place(slots, key);
        m_slots = std::move(slots);
    }

    std::vector<std::uint32_t> m_slots;
    std::size_t m_count = 0;
};

// Raised inside the walk for a table that cannot be trusted; caught at the top.
struct Damage {
    const char* problem;
};

class TableWalk {
  public:
    TableWalk(const SourceView& source, const PeHeaders& pe, std::int64_t root, std::int64_t end)
        : m_source(source),
          m_data(pe, pe.resourceRva, source.length()),
          m_root(root),
          m_end(end),
          m_inMemory(source.bytesInMemory(root, static_cast<std::size_t>(end - root))) {}

    std::vector<ResourceLeaf> walk() {
        directory(0, 0);
        // Made whole once: a vector of leaves grown one by one would move every name it holds
        // at each growth.
        std::vector<ResourceLeaf> leaves(m_found.size());
        for (std::size_t i = 0; i < m_found.size(); ++i) {
            const FoundLeaf& f = m_found[i];
            ResourceLeaf& leaf = leaves[i];
            setName(leaf.type, f.type);
            setName(leaf.name, f.name);
            leaf.language = f.language;
            leaf.offset = f.offset;
            leaf.size = f.size;
        }
        return leaves;
    }

  private:
    // Reads `bytes` bytes at `relative` from the root, which must lie inside the section.
    void readInside(std::int64_t relative, std::span<std::uint8_t> out) const {
        if (relative + static_cast<std::int64_t>(out.size()) > m_end - m_root)
            throw Damage{"an offset past the section"};
        if (out.empty()) return;  // a directory of no entries: nothing to copy
        if (m_inMemory != nullptr) {
            std::memcpy(out.data(), m_inMemory + relative, out.size());
        } else {
            m_source.read(m_root + relative, out);
        }
    }

    // The `count` bytes at `relative`, which must lie inside the section: in place where the
    // section is in memory, else read into `buffer`.
    const std::uint8_t* bytesAt(std::int64_t relative, std::size_t count,
                                std::vector<std::uint8_t>& buffer) const {
        if (m_inMemory != nullptr) {
            if (relative + static_cast<std::int64_t>(count) > m_end - m_root)
                throw Damage{"an offset past the section"};
            return m_inMemory + relative;
        }
        buffer.resize(count);
        readInside(relative, buffer);
        return buffer.data();
    }

    void directory(std::uint32_t relative, int level) {
        if (!m_seen.insert(relative)) throw Damage{"a directory reached twice"};
        const std::uint8_t* head = bytesAt(relative, kDirectoryBytes, m_scratch);
        const std::int64_t count = std::int64_t{le::u16(head + 12)} + le::u16(head + 14);
        if (relative + kDirectoryBytes + count * kEntryBytes > m_end - m_root)
            throw Damage{"more entries than the section holds"};
        // Each level's entries in a buffer of its own, kept from one directory to the next.
        const auto size = static_cast<std::size_t>(count * kEntryBytes);
        const std::uint8_t* bytes =
            bytesAt(relative + kDirectoryBytes, size, m_bytes[static_cast<std::size_t>(level)]);
        std::vector<Entry>& entries = m_entries[static_cast<std::size_t>(level)];
        entries.clear();
        for (std::size_t at = 0; at < size; at += kEntryBytes)
            entries.push_back({le::u32(bytes + at), le::u32(bytes + at + 4)});
        // Names first in their stored order, then IDs ascending, as Windows lists them; a
        // compiler stores them so already.
        const auto before = [](const Entry& a, const Entry& b) {
            if (a.named() != b.named()) return a.named();
            return !a.named() && a.id() < b.id();
        };
        if (!std::is_sorted(entries.begin(), entries.end(), before))
            std::stable_sort(entries.begin(), entries.end(), before);
        // By index: a deeper directory's walk uses buffers of its own level only.
        for (std::size_t e = 0; e < entries.size(); ++e) {
            const Entry entry = entries[e];
            if (entry.named()) {
                // A language's name is read too, though the walk then refuses it: a name past
                // the section is the first thing wrong with it.
                std::string text = nameAt(entry.name & ~kHighBit);
                if (level + 1 < kLevels) {
                    m_path[static_cast<std::size_t>(level)] =
                        kHighBit | static_cast<std::uint32_t>(m_names.size());
                    m_names.push_back(std::move(text));
                }
            } else if (level + 1 < kLevels) {
                m_path[static_cast<std::size_t>(level)] = entry.id();
            }
            const bool sub = (entry.target & kHighBit) != 0;
            if (level + 1 < kLevels) {
                if (!sub) throw Damage{"data where a directory belongs"};
                directory(entry.target & ~kHighBit, level + 1);
            } else {
                if (sub) throw Damage{"a directory deeper than the language"};
                if (entry.named()) throw Damage{"a language known by name"};
                leaf(entry.target, entry.id());
            }
        }
    }

    std::string nameAt(std::uint32_t relative) const {
        std::array<std::uint8_t, 2> head{};
        readInside(relative, head);
        const std::size_t units = le::u16(head.data());
        std::vector<std::uint8_t> bytes(units * 2);
        readInside(std::int64_t{relative} + 2, bytes);
        std::vector<std::uint16_t> text(units);
        for (std::size_t i = 0; i < units; ++i) text[i] = le::u16(bytes.data() + 2 * i);
        return utf8(text);
    }

    void leaf(std::uint32_t relative, std::uint16_t language) {
        const std::uint8_t* entry = bytesAt(relative, kDataEntryBytes, m_scratch);
        const std::uint32_t rva = le::u32(entry);
        const std::uint32_t size = le::u32(entry + 4);
        if (m_found.size() >= kMostResourceLeaves) throw Damage{"too many resources"};
        // Data that no section holds in the file is not in the file: that resource alone is left out.
        const std::optional<FileRange> data = m_data.map(rva, size);
        if (size == 0 || !data) return;
        m_found.push_back({m_path[0], m_path[1], language, data->offset, size});
    }

    // A type or name of the path: an ID, or with the high bit the index of a name in m_names.
    void setName(ResourceName& out, std::uint32_t name) const {
        if ((name & kHighBit) == 0) {
            out.id = static_cast<std::uint16_t>(name);
        } else {
            out.named = true;
            out.name = m_names[name & ~kHighBit];
        }
    }

    // A leaf as the walk finds it, its names not made yet.
    struct FoundLeaf {
        std::uint32_t type;
        std::uint32_t name;
        std::uint16_t language;
        std::int64_t offset;
        std::int64_t size;
    };

    const SourceView& m_source;
    SectionMapper m_data;  // where the leaves' data lie
    std::int64_t m_root;
    std::int64_t m_end;
    const std::uint8_t* m_inMemory;  // the section's bytes, where the source holds them all in memory
    DirectorySet m_seen;
    std::array<std::uint32_t, kLevels - 1> m_path{};         // the type and name of the directory walked
    std::vector<std::string> m_names;                        // the names the table's entries give
    std::array<std::vector<std::uint8_t>, kLevels> m_bytes;  // each level's entries, where read
    std::vector<std::uint8_t> m_scratch;                     // a directory's head or a data entry, where read
    std::array<std::vector<Entry>, kLevels> m_entries;
    std::vector<FoundLeaf> m_found;
};

}  // namespace

ResourceMap::ResourceMap(ResourceMapStatus status, std::vector<ResourceLeaf> leaves, const char* problem)
    : m_status(status), m_problem(problem), m_leaves(std::move(leaves)) {
    m_byOffset.reserve(m_leaves.size());
    m_byId.reserve(m_leaves.size());
    for (std::uint32_t i = 0; i < m_leaves.size(); ++i) {
        const ResourceLeaf& leaf = m_leaves[i];
        m_byOffset.push_back({leaf.offset, i});
        if (!leaf.type.named && !leaf.name.named)
            m_byId.push_back({(std::uint32_t{leaf.type.id} << 16) | leaf.name.id, i});
    }
    // Ties go to the lower index: of one type and ID, the first language in table order comes
    // first. A table read in Windows' order is sorted by type and ID already, and most lay their
    // data out in it.
    // Indexes ascend as the keys are made: keys in order are in order with their ties too.
    if (!std::is_sorted(m_byId.begin(), m_byId.end(),
                        [](const IdKey& a, const IdKey& b) { return a.typeAndId < b.typeAndId; }))
        std::sort(m_byId.begin(), m_byId.end(), [](const IdKey& a, const IdKey& b) {
            return std::pair(a.typeAndId, a.leaf) < std::pair(b.typeAndId, b.leaf);
        });
    if (!std::is_sorted(m_byOffset.begin(), m_byOffset.end(),
                        [](const OffsetKey& a, const OffsetKey& b) { return a.offset < b.offset; }))
        std::sort(m_byOffset.begin(), m_byOffset.end(), [](const OffsetKey& a, const OffsetKey& b) {
            return std::pair(a.offset, a.leaf) < std::pair(b.offset, b.leaf);
        });
}

const ResourceLeaf* ResourceMap::leafStartingAt(std::int64_t offset) const {
    std::size_t hint = m_offsetHint.at.load(std::memory_order_relaxed);
    const auto at = hintedLowerBound(m_byOffset.begin(), m_byOffset.end(), hint, offset,
                                     [](const OffsetKey& k, std::int64_t o) { return k.offset < o; });
    m_offsetHint.at.store(hint, std::memory_order_relaxed);
    if (at == m_byOffset.end() || at->offset != offset) return nullptr;
    return &m_leaves[at->leaf];
}

const ResourceLeaf* ResourceMap::leafOfPictureAt(std::int64_t offset) const {
    if (const ResourceLeaf* leaf = leafStartingAt(offset)) return leaf;
    constexpr std::int64_t kHotSpotBytes = 4;
    const ResourceLeaf* cursor = leafStartingAt(offset - kHotSpotBytes);
    if (cursor != nullptr && !cursor->type.named && cursor->type.id == rt::kCursor) return cursor;
    return nullptr;
}

const ResourceLeaf* ResourceMap::find(std::uint16_t type, std::uint16_t id) const {
    const std::uint32_t key = (std::uint32_t{type} << 16) | id;
    std::size_t hint = m_idHint.at.load(std::memory_order_relaxed);
    const auto at = hintedLowerBound(m_byId.begin(), m_byId.end(), hint, key,
                                     [](const IdKey& k, std::uint32_t want) { return k.typeAndId < want; });
    m_idHint.at.store(hint, std::memory_order_relaxed);
    if (at == m_byId.end() || at->typeAndId != key) return nullptr;
    return &m_leaves[at->leaf];
}

namespace {

ResourceMap readMapOf(const SourceView& source) {
    const PeHeadersRead pe = readPeHeaders(source);
    if (pe.status == PeHeadersStatus::NotPe) return {};
    if (pe.status == PeHeadersStatus::Damaged) return {ResourceMapStatus::Damaged, {}, pe.problem};
    if (pe.headers.resourceRva == 0) return {ResourceMapStatus::NoResources, {}};
    const std::optional<FileRange> root =
        mapAddress(pe.headers, pe.headers.resourceRva, kDirectoryBytes, source.length());
    if (!root) return {ResourceMapStatus::Damaged, {}, "a resource table no section holds"};
    try {
        TableWalk walk(source, pe.headers, root->offset, root->end);
        return {ResourceMapStatus::Read, walk.walk()};
    } catch (const Damage& damage) {
        return {ResourceMapStatus::Damaged, {}, damage.problem};
    }
}

}  // namespace

ResourceMap readResourceMap(const SourceView& file) {
    // The headers and the directories lie close together: in any source not in memory whole,
    // they are read a block at a time.
    return readFieldsOf(file, [](const SourceView& source) { return readMapOf(source); });
}

}  // namespace engine
