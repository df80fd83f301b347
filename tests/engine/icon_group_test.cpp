// Icon and cursor groups of a program's resources made into one file: byte for byte the icon or
// cursor file the resource compiler was given, BMP and PNG members alike, a cursor's hot spot
// kept; a member missing or holding no picture leaves the group out with its reason.
#include "engine/resources/icon_group.h"

#include <gtest/gtest.h>

#include "samples/pe_maker.h"
#include "tests/support/memory_source.h"
#include "tests/support/png_builder.h"

namespace engine {
namespace {

using samples::Bytes;
using samples::PeFormat;
using testsupport::MemorySource;

// The file the group makes: its directory, then each member's bytes from the source.
Bytes madeFile(const IconGroup& group, const Bytes& source) {
    Bytes out = iconGroupFileHeader(group);
    for (const IconGroupMember& m : group.members)
        out.insert(out.end(), source.begin() + m.offset, source.begin() + m.offset + m.bytes);
    return out;
}

const ResourceLeaf& groupLeaf(const ResourceMap& map, std::uint16_t type) {
    for (const ResourceLeaf& leaf : map.leaves())
        if (leaf.type.id == type) return leaf;
    throw std::runtime_error("no group");
}

class IconGroups : public ::testing::TestWithParam<PeFormat> {};

TEST_P(IconGroups, MakeTheIconAndCursorFilesTheProgramWasBuiltFrom) {
    const Bytes icon =
        samples::iconFile({samples::makeIconDib(16, 16, 4), samples::makeIconDib(48, 48, 32),
                           testsupport::pngFile({256, 256, 8, 6}), samples::makeIconDib(32, 32, 8)});
    const Bytes cursor = samples::iconFile(
        {samples::makeIconDib(32, 32, 1), testsupport::pngFile({64, 64, 8, 6})}, {{5, 9}, {31, 2}});
    for (const auto& [file, type] : {std::pair{icon, rt::kGroupIcon}, std::pair{cursor, rt::kGroupCursor}}) {
        SCOPED_TRACE(type);
        const samples::MadePe pe = samples::makePe(GetParam(), samples::iconResources(file, {7, {}}, 20));
        const MemorySource source(pe.bytes);
        const ResourceMap map = readResourceMap(source);
        const IconGroupRead read = readIconGroup(source, map, groupLeaf(map, type));
        ASSERT_TRUE(read.group) << read.problem;
        EXPECT_EQ(read.group->cursor, type == rt::kGroupCursor);
        EXPECT_EQ(madeFile(*read.group, pe.bytes), file);
        EXPECT_EQ(iconGroupFileLength(*read.group), static_cast<std::int64_t>(file.size()));
        const IconGroupMember& largest = read.group->members[read.group->largest];
        EXPECT_EQ(largest.width, type == rt::kGroupCursor ? 64 : 256);
        EXPECT_TRUE(largest.png);
    }
}

INSTANTIATE_TEST_SUITE_P(Pe, IconGroups, ::testing::Values(PeFormat::Pe32, PeFormat::Pe32Plus));

TEST(IconGroups, AMemberMissingOrDamagedLeavesTheGroupOut) {
    const Bytes icon = samples::iconFile({samples::makeIconDib(16, 16, 4), samples::makeIconDib(32, 32, 8)});
    const struct {
        const char* what;
        std::size_t resource;  // which of iconResources' resources to change: the second icon
        bool drop;             // left out of the program, else its picture spoilt
        const char* problem;
    } cases[] = {
        {"a member not in the program", 1, true, "icon #21 named by the group is not in the file"},
        {"a member that holds no picture", 1, false, "icon #21 named by the group holds no picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<samples::MadeResource> resources = samples::iconResources(icon, {1, {}}, 20);
        if (c.drop) {
            resources.erase(resources.begin() + static_cast<std::ptrdiff_t>(c.resource));
        } else {
            resources[c.resource].data[0] = 0x77;  // no DIB header size
        }
        const samples::MadePe pe = samples::makePe(PeFormat::Pe32, resources);
        const MemorySource source(pe.bytes);
        const ResourceMap map = readResourceMap(source);
        const IconGroupRead read = readIconGroup(source, map, groupLeaf(map, rt::kGroupIcon));
        EXPECT_FALSE(read.group);
        EXPECT_EQ(read.problem, c.problem);
    }
}

TEST(IconGroups, ADirectoryThatLiesAboutItsCountIsNoGroup) {
    std::vector<samples::MadeResource> resources =
        samples::iconResources(samples::iconFile({samples::makeIconDib(16, 16, 4)}), {1, {}}, 20);
    resources.back().data[4] = 0xFF;  // 255 entries in a directory of one
    const samples::MadePe pe = samples::makePe(PeFormat::Pe32Plus, resources);
    const MemorySource source(pe.bytes);
    const ResourceMap map = readResourceMap(source);
    EXPECT_FALSE(readIconGroup(source, map, groupLeaf(map, rt::kGroupIcon)).group);
}

}  // namespace
}  // namespace engine
