// Makes small Windows program files (PE32 and PE32+) with a resource table, for the tests, the
// fuzz seeds and the benchmarks: a stub code section and a resource section that holds the
// given resources, laid out as resource compilers lay them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "samples/bmp_maker.h"

namespace samples {

enum class PeFormat { Pe32, Pe32Plus };

// A resource's type or name: an ID, or a name when `name` is not empty.
struct ResourceKey {
    std::uint16_t id = 0;
    std::u16string name;
};

struct MadeResource {
    ResourceKey type;
    ResourceKey name;
    std::uint16_t language = 1033;
    Bytes data;
};

struct MadePe {
    Bytes bytes;
    std::size_t sectionTableAt = 0;  // file offset of the section table (the resource section second)
    std::size_t resourcesAt = 0;     // file offset of the resource section: its root directory
    std::uint32_t resourcesRva = 0;
    // File offset of each resource's data, in the order given.
    std::vector<std::size_t> dataAt;
};

// A program file of `format` holding `resources`, with `trailing` bytes appended after its last
// section (an installer's payload).
MadePe makePe(PeFormat format, const std::vector<MadeResource>& resources, const Bytes& trailing = {});

// RT_GROUP_ICON / RT_GROUP_CURSOR data naming icons or cursors `ids`, whose data (a DIB or PNG,
// a cursor's behind its 4-byte hot spot) is `members`.
Bytes groupDirectory(bool cursor, const std::vector<std::uint16_t>& ids, const std::vector<Bytes>& members);

}  // namespace samples
