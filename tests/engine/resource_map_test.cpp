// The resource table reader on program files made in the tests: every resource found with its
// type, name, language and data, in Windows' order; a damaged table in any of the ways a hostile
// file can damage it costs the map alone, and reading it never touches the resources' data.
#include "engine/resources/resource_map.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/little_endian.h"
#include "samples/pe_maker.h"
#include "tests/support/memory_source.h"

namespace engine {
namespace {

using samples::Bytes;
using samples::MadePe;
using samples::MadeResource;
using samples::PeFormat;
using testsupport::MemorySource;

std::uint32_t u32(const Bytes& b, std::size_t at) { return le::u32(b.data() + at); }
void put32(Bytes& b, std::size_t at, std::uint32_t v) { le::put32(b.data() + at, v); }
void put16(Bytes& b, std::size_t at, std::uint16_t v) { le::put16(b.data() + at, v); }

// Given out of Windows' order on purpose: the reader must list names first, then IDs ascending.
std::vector<MadeResource> someResources() {
    return {
        {{14, {}}, {2, {}}, 1033, Bytes(30, 2)},          {{3, {}}, {7, {}}, 1033, Bytes(40, 7)},
        {{3, {}}, {7, {}}, 1041, Bytes(41, 8)},           {{3, {}}, {1, {}}, 1033, Bytes(50, 1)},
        {{10, {}}, {0, u"画像"}, 0, Bytes(9, 9)},         {{0, u"PNG"}, {5, {}}, 1033, Bytes(12, 5)},
        {{14, {}}, {0, u"MAINICON"}, 1033, Bytes(20, 3)},
    };
}

ResourceName id(std::uint16_t value) { return {false, value, {}}; }
ResourceName named(const char* text) { return {true, 0, text}; }

class ResourceMapFormats : public ::testing::TestWithParam<PeFormat> {};

TEST_P(ResourceMapFormats, ListsEveryResourceInWindowsOrderWithItsData) {
    const std::vector<MadeResource> resources = someResources();
    const MadePe pe = samples::makePe(GetParam(), resources);
    const ResourceMap map = readResourceMap(MemorySource(pe.bytes));
    ASSERT_EQ(map.status(), ResourceMapStatus::Read);
    const auto leaf = [&](std::size_t i, ResourceName type, ResourceName name) {
        return ResourceLeaf{type, name, resources[i].language, static_cast<std::int64_t>(pe.dataAt[i]),
                            static_cast<std::int64_t>(resources[i].data.size())};
    };
    const std::vector<ResourceLeaf> want{
        leaf(5, named("PNG"), id(5)), leaf(3, id(3), id(1)),          leaf(1, id(3), id(7)),
        leaf(2, id(3), id(7)),        leaf(4, id(10), named("画像")), leaf(6, id(14), named("MAINICON")),
        leaf(0, id(14), id(2)),
    };
    EXPECT_EQ(map.leaves(), want);
    EXPECT_EQ(map.leafStartingAt(static_cast<std::int64_t>(pe.dataAt[2])), &map.leaves()[3]);
    EXPECT_EQ(map.leafStartingAt(static_cast<std::int64_t>(pe.dataAt[2]) + 1), nullptr);
    EXPECT_EQ(map.find(3, 7), &map.leaves()[2]);  // the first language
    EXPECT_EQ(map.find(3, 8), nullptr);
}

TEST_P(ResourceMapFormats, KnowsACursorsPictureBehindItsHotSpot) {
    const MadePe pe = samples::makePe(
        GetParam(), {{{1, {}}, {1, {}}, 1033, Bytes(60, 1)}, {{2, {}}, {1, {}}, 1033, Bytes(60, 1)}});
    const ResourceMap map = readResourceMap(MemorySource(pe.bytes));
    const auto cursorAt = static_cast<std::int64_t>(pe.dataAt[0]);
    const auto bitmapAt = static_cast<std::int64_t>(pe.dataAt[1]);
    EXPECT_EQ(map.leafOfPictureAt(cursorAt + 4), map.leafStartingAt(cursorAt));
    EXPECT_EQ(map.leafOfPictureAt(bitmapAt), map.leafStartingAt(bitmapAt));
    EXPECT_EQ(map.leafOfPictureAt(bitmapAt + 4), nullptr);
}

TEST_P(ResourceMapFormats, ReadsTheTableAndNothingOfTheData) {
    const MadePe pe = samples::makePe(GetParam(), {{{3, {}}, {1, {}}, 1033, Bytes(1 << 20, 1)},
                                                   {{3, {}}, {2, {}}, 1033, Bytes(1 << 20, 2)}});
    const MemorySource source(pe.bytes);
    ASSERT_EQ(readResourceMap(source).leaves().size(), 2U);
    EXPECT_LT(source.bytesRead(), 64 * 1024)
        << "the table is read a block at a time, its 2 MiB of data not at all";
}

INSTANTIATE_TEST_SUITE_P(Pe, ResourceMapFormats, ::testing::Values(PeFormat::Pe32, PeFormat::Pe32Plus));

TEST(ResourceMap, MapsNothingInFilesThatAreNoPrograms) {
    EXPECT_EQ(readResourceMap(MemorySource({})).status(), ResourceMapStatus::NotPe);
    EXPECT_EQ(readResourceMap(MemorySource(Bytes(4096, 'M'))).status(), ResourceMapStatus::NotPe);
    Bytes stub(4096, 0);
    stub[0] = 'M';
    stub[1] = 'Z';
    put32(stub, 0x3C, 0xFFFFFFF0U);  // a pointer to the PE headers far past the end
    EXPECT_EQ(readResourceMap(MemorySource(stub)).status(), ResourceMapStatus::NotPe);

    MadePe pe = samples::makePe(PeFormat::Pe32, {});
    const std::size_t resourceEntry = pe.sectionTableAt - 224 + 96 + 2 * 8;
    put32(pe.bytes, resourceEntry, 0);
    EXPECT_EQ(readResourceMap(MemorySource(pe.bytes)).status(), ResourceMapStatus::NoResources);
}

// One damage done to a well-made file's bytes, given where its table is.
struct Damaged {
    const char* what;
    std::function<void(MadePe&)> damage;
    ResourceMapStatus status = ResourceMapStatus::Damaged;
    std::size_t leavesLeft = 0;
};

TEST(ResourceMap, ADamagedTableCostsTheMapAlone) {
    // The root's first entry and the directory it leads to.
    const auto firstTypeDirectory = [](MadePe& pe) {
        return pe.resourcesAt + (u32(pe.bytes, pe.resourcesAt + 20) & 0x7FFFFFFF);
    };
    const std::vector<Damaged> cases{
        {"a type's directory leading back to the root",
         [](MadePe& pe) { put32(pe.bytes, pe.resourcesAt + 20, 0x80000000U); }},
        {"a name's directory leading back to its type's",
         [&](MadePe& pe) {
             const std::size_t dir = firstTypeDirectory(pe);
             put32(pe.bytes, dir + 20, 0x80000000U | static_cast<std::uint32_t>(dir - pe.resourcesAt));
         }},
        {"a directory past the end of the file",
         [](MadePe& pe) { put32(pe.bytes, pe.resourcesAt + 20, 0xFFFFFFF0U); }},
        {"a name past the end of the section",
         [](MadePe& pe) { put32(pe.bytes, pe.resourcesAt + 16, 0xFFFFFF00U); }},
        {"a language entry leading to a fourth level",
         [&](MadePe& pe) {
             const std::size_t names = firstTypeDirectory(pe);
             const std::size_t languages = pe.resourcesAt + (u32(pe.bytes, names + 20) & 0x7FFFFFFF);
             put32(pe.bytes, languages + 20, 0x80000000U);
         }},
        {"a type entry that is data, not a directory",
         [](MadePe& pe) {
             put32(pe.bytes, pe.resourcesAt + 20, u32(pe.bytes, pe.resourcesAt + 20) & 0x7FFFFFFF);
         }},
        {"a root that counts more entries than the section holds",
         [](MadePe& pe) {
             put16(pe.bytes, pe.resourcesAt + 12, 0xFFFF);
             put16(pe.bytes, pe.resourcesAt + 14, 0xFFFF);
         }},
        {"a section table that maps nothing",
         [](MadePe& pe) { put32(pe.bytes, pe.sectionTableAt + 40 + 12, 0x70000000U); }},
        {"a section table past the end of the file",
         [](MadePe& pe) { put16(pe.bytes, 0x40 + 4 + 2, 0xFFFF); }},
        {"an optional header of no known kind", [](MadePe& pe) { put16(pe.bytes, 0x40 + 24, 0x999); }},
        {"one resource's data past the end of the file: that resource alone is left out",
         [](MadePe& pe) {
             // The data entry of the first resource in the table (type 3, ID 1) is found by its
             // RVA: make it point far past the section.
             const std::uint32_t want =
                 pe.resourcesRva + static_cast<std::uint32_t>(pe.dataAt[0] - pe.resourcesAt);
             for (std::size_t at = pe.resourcesAt; at + 4 <= pe.dataAt[0]; at += 4) {
                 if (u32(pe.bytes, at) == want) put32(pe.bytes, at + 4, 0x7FFFFFF0U);
             }
         },
         ResourceMapStatus::Read, 1},
    };
    for (const PeFormat format : {PeFormat::Pe32, PeFormat::Pe32Plus}) {
        for (const Damaged& c : cases) {
            SCOPED_TRACE(c.what);
            MadePe pe = samples::makePe(
                format, {{{3, {}}, {1, {}}, 1033, Bytes(40, 1)}, {{3, {}}, {2, {}}, 1033, Bytes(40, 2)}});
            c.damage(pe);
            const MemorySource source(pe.bytes);
            const ResourceMap map = readResourceMap(source);
            EXPECT_EQ(map.status(), c.status) << map.problem();
            EXPECT_EQ(map.leaves().size(), c.leavesLeft);
            EXPECT_LT(source.largestRead(), 1 << 20);
        }
    }
}

// Where the data entry of the resource whose data lies at `dataAt` stands; found by its RVA.
std::size_t dataEntryOf(const MadePe& pe, std::size_t dataAt) {
    const std::uint32_t want = pe.resourcesRva + static_cast<std::uint32_t>(dataAt - pe.resourcesAt);
    for (std::size_t at = pe.resourcesAt; at + 4 <= pe.dataAt[0]; at += 4)
        if (u32(pe.bytes, at) == want) return at;
    ADD_FAILURE() << "no data entry points at " << dataAt;
    return 0;
}

TEST(ResourceMap, LeavesSharingTheirDataGoToTheFirstInTableOrder) {
    MadePe pe = samples::makePe(PeFormat::Pe32Plus, {{{3, {}}, {1, {}}, 1033, Bytes(40, 1)},
                                                     {{3, {}}, {2, {}}, 1033, Bytes(40, 2)},
                                                     {{3, {}}, {3, {}}, 1033, Bytes(40, 3)}});
    // IDs 1 and 3 share the data laid out last and ID 2 takes the first: out of table order.
    const std::size_t one = dataEntryOf(pe, pe.dataAt[0]);
    const std::size_t two = dataEntryOf(pe, pe.dataAt[1]);
    const std::uint32_t firstRva = u32(pe.bytes, one);
    put32(pe.bytes, one, u32(pe.bytes, dataEntryOf(pe, pe.dataAt[2])));
    put32(pe.bytes, two, firstRva);
    const ResourceMap map = readResourceMap(MemorySource(pe.bytes));
    ASSERT_EQ(map.leaves().size(), 3U);
    const auto at = [&](std::size_t i) { return static_cast<std::int64_t>(pe.dataAt[i]); };
    EXPECT_EQ(map.leaves()[0].offset, at(2));
    EXPECT_EQ(map.leaves()[1].offset, at(0));
    EXPECT_EQ(map.leafStartingAt(at(2)), &map.leaves()[0]);
    EXPECT_EQ(map.leafStartingAt(at(0)), &map.leaves()[1]);
    EXPECT_EQ(map.leafStartingAt(at(1)), nullptr);
    EXPECT_EQ(map.find(3, 3), &map.leaves()[2]);
}

// Lookups start from where the last one ended: asked in any order, near or far, each still finds
// its leaf, or none between two leaves' data.
TEST(ResourceMap, LookupsInAnyOrderFindTheirLeaves) {
    std::vector<MadeResource> resources;
    for (std::uint16_t i = 0; i < 40; ++i)
        resources.push_back({{3, {}}, {static_cast<std::uint16_t>(i + 1), {}}, 1033, Bytes(24 + i, 1)});
    const MadePe pe = samples::makePe(PeFormat::Pe32Plus, resources);
    const ResourceMap map = readResourceMap(MemorySource(pe.bytes));
    ASSERT_EQ(map.leaves().size(), resources.size());
    std::vector<std::size_t> order;
    for (std::size_t i = resources.size(); i-- > 0;) order.push_back(i);       // backwards
    for (std::size_t i = 0; i < resources.size(); i += 7) order.push_back(i);  // forwards, in steps
    for (std::size_t i = 0; i < resources.size(); ++i)
        order.push_back((i * 17) % resources.size());  // anywhere
    for (const std::size_t i : order) {
        SCOPED_TRACE(i);
        const auto at = static_cast<std::int64_t>(pe.dataAt[i]);
        EXPECT_EQ(map.leafStartingAt(at), &map.leaves()[i]);
        EXPECT_EQ(map.leafStartingAt(at + 1), nullptr);
        EXPECT_EQ(map.find(3, static_cast<std::uint16_t>(i + 1)), &map.leaves()[i]);
    }
    EXPECT_EQ(map.find(3, 41), nullptr);
    EXPECT_EQ(map.leafStartingAt(0), nullptr);
}

// A section before the resource section in the table that overlaps its addresses maps them, as
// the loader's first match does: the data of the resources moves with it, the table does not.
TEST(ResourceMap, DataAnEarlierSectionOverlapsIsMappedThroughIt) {
    MadePe pe = samples::makePe(
        PeFormat::Pe32, {{{3, {}}, {1, {}}, 1033, Bytes(40, 1)}, {{3, {}}, {2, {}}, 1033, Bytes(40, 2)}});
    const std::size_t stub = pe.sectionTableAt;
    const std::uint32_t firstDataRva =
        pe.resourcesRva + static_cast<std::uint32_t>(pe.dataAt[0] - pe.resourcesAt);
    put32(pe.bytes, stub + 8, 0x1000);         // virtual size
    put32(pe.bytes, stub + 12, firstDataRva);  // virtual address
    put32(pe.bytes, stub + 16, 0x1000);        // raw size
    put32(pe.bytes, stub + 20, static_cast<std::uint32_t>(pe.resourcesAt));
    const ResourceMap map = readResourceMap(MemorySource(pe.bytes));
    ASSERT_EQ(map.leaves().size(), 2U) << map.problem();
    EXPECT_EQ(map.leaves()[0].offset, static_cast<std::int64_t>(pe.resourcesAt));
    EXPECT_EQ(map.leaves()[1].offset,
              static_cast<std::int64_t>(pe.resourcesAt + pe.dataAt[1] - pe.dataAt[0]));
}

// Every name directory shares one language directory: linear work would see it once, a walk
// that follows every edge would see it 65535 times over.
TEST(ResourceMap, ADirectoryReachedFromManyEntriesIsDamageNotWork) {
    MadePe pe = samples::makePe(
        PeFormat::Pe32Plus, {{{3, {}}, {1, {}}, 1033, Bytes(40, 1)}, {{3, {}}, {2, {}}, 1033, Bytes(40, 2)}});
    const std::size_t names = pe.resourcesAt + (u32(pe.bytes, pe.resourcesAt + 20) & 0x7FFFFFFF);
    put32(pe.bytes, names + 28, u32(pe.bytes, names + 20));
    const ResourceMap map = readResourceMap(MemorySource(pe.bytes));
    EXPECT_EQ(map.status(), ResourceMapStatus::Damaged);
    EXPECT_STREQ(map.problem(), "a directory reached twice");
}

}  // namespace
}  // namespace engine
