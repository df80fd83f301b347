// An icon or cursor group of a program's resources (RT_GROUP_ICON, RT_GROUP_CURSOR): the
// directory that names its members, and the one icon or cursor file they make, every member
// byte for byte in the directory's order behind a directory of its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/png_rule.h"
#include "engine/resources/resource_map.h"
#include "engine/source_view.h"

namespace engine {

// A member as it stands in the made file: its picture's bytes in the source and its entry.
struct IconGroupMember {
    std::uint16_t id = 0;
    std::int64_t offset = 0;  // 0-based file offset of the picture (a cursor's after its hot spot)
    std::int64_t bytes = 0;
    std::int32_t width = 0;  // the picture's own size, as the search would list it
    std::int32_t height = 0;
    std::int16_t bitCount = 0;
    std::optional<ValidatedPng> png;  // what the PNG rule found, for a PNG-coded member
    // The file entry's first 8 bytes: size, colours, reserved, then planes and bit count for an
    // icon or the hot spot for a cursor; its size and offset follow when the file is made.
    std::array<std::uint8_t, 8> entry{};
};

struct IconGroup {
    bool cursor = false;
    const ResourceLeaf* directory = nullptr;  // the group's leaf in its map
    std::vector<IconGroupMember> members;
    std::size_t largest = 0;  // index of the largest member: most pixels, then most bits
};

// A group, or why it is left out (English, for a note on stderr).
struct IconGroupRead {
    std::optional<IconGroup> group;
    std::string problem;
};

// Reads the group whose directory is `directory` (a leaf of `map`, of type RT_GROUP_ICON or
// RT_GROUP_CURSOR) and checks that every member it names is in the map and holds a picture
// that validation takes. A group with a member missing or damaged is left out whole.
IconGroupRead readIconGroup(const SourceView& source, const ResourceMap& map, const ResourceLeaf& directory);

// readIconGroup in two steps, for a reader that checks the pictures only once it needs them: the
// directory and the map first (a few bytes), then the members' pictures (most of the bytes).
struct IconGroupPlan {
    IconGroup group;  // the members found before any problem: their places, an icon's entry
    // What the directory or the map says is wrong, after the members above; "" when nothing.
    std::string problem;
};
IconGroupPlan planIconGroup(const SourceView& source, const ResourceMap& map, const ResourceLeaf& directory);
// The group of `plan` with its members' pictures checked, or the first problem in the
// directory's order, as readIconGroup tells it.
IconGroupRead completeIconGroup(const SourceView& source, IconGroupPlan plan);

// The directory of the made file: 6 bytes, then one 16-byte entry per member, each pointing at
// where that member's bytes follow.
std::vector<std::uint8_t> iconGroupFileHeader(const IconGroup& group);

// The length of the made file.
std::int64_t iconGroupFileLength(const IconGroup& group);

}  // namespace engine
