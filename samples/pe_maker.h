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

// An icon file (or, with `hotSpots`, a cursor file) as icon editors write it: the directory, then
// each picture (a DIB of double height with its AND mask, or a PNG) in the given order.
struct HotSpot {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
};
Bytes iconFile(const std::vector<Bytes>& pictures, const std::vector<HotSpot>& hotSpots = {});

// The resources a resource compiler makes of an icon or cursor file: one RT_ICON or RT_CURSOR
// per picture (a cursor's behind its hot spot), IDs from `firstId`, and the group `groupId`
// naming them, whose entries are the file's own.
std::vector<MadeResource> iconResources(const Bytes& iconOrCursorFile, ResourceKey group,
                                        std::uint16_t firstId, std::uint16_t language = 1033);

}  // namespace samples
