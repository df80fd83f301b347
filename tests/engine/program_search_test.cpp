// The validated search over a Windows program: its icon and cursor groups handed on at their
// directory's place as one file each, byte for byte the files the program was built from; an
// icon file kept as data found whole; a group whose member is missing left out with a note.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/header_search.h"
#include "samples/pe_maker.h"
#include "tests/support/png_builder.h"
#include "tests/support/search_fixture.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using samples::Bytes;
using testsupport::SearchRun;
using testsupport::TempFolder;

const SearchOptions kValidatedInfo{SearchMethod::InfoHeader, Validation::On, std::nullopt};

struct Program {
    Bytes icon = samples::iconFile({samples::makeIconDib(16, 16, 4), samples::makeIconDib(32, 32, 32),
                                    testsupport::pngFile({256, 256, 8, 6})});
    Bytes cursor = samples::iconFile({samples::makeIconDib(32, 32, 1)}, {{7, 11}});
    Bytes stored = samples::iconFile({samples::makeIconDib(48, 48, 8)});
    samples::MadePe pe;
    explicit Program(samples::PeFormat format) {
        std::vector<samples::MadeResource> r = samples::iconResources(icon, {0, u"MAIN"}, 1);
        for (auto& c : samples::iconResources(cursor, {5, {}}, 10)) r.push_back(std::move(c));
        // A group naming an icon the program does not have.
        r.push_back({{14, {}}, {9, {}}, 1033, samples::iconResources(stored, {9, {}}, 99).back().data});
        r.push_back({{10, {}}, {3, {}}, 1033, stored});
        pe = samples::makePe(format, r);
    }
};

const FoundImage* firstOf(const std::vector<FoundImage>& images, ImageKind kind) {
    const auto at =
        std::find_if(images.begin(), images.end(), [&](const FoundImage& i) { return i.kind == kind; });
    return at == images.end() ? nullptr : &*at;
}

class ProgramSearch : public ::testing::TestWithParam<samples::PeFormat> {};

TEST_P(ProgramSearch, HandsOnGroupsAndStoredIconFilesWhole) {
    const Program p(GetParam());
    TempFolder dir;
    SearchRun run;
    testsupport::runSearchOver(dir, p.pe.bytes, kValidatedInfo, run);
    ASSERT_FALSE(run.failure);
    const std::vector<FoundImage>& images = run.host.images;
    for (std::size_t i = 1; i < images.size(); ++i) EXPECT_LT(images[i - 1].offset(), images[i].offset());

    const FoundImage* icon = firstOf(images, ImageKind::IconGroup);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->members, 3);
    EXPECT_EQ(icon->width, 256);
    ASSERT_TRUE(icon->resource);
    EXPECT_EQ(icon->resource->name.name, "MAIN");
    const FoundImage* cursor = firstOf(images, ImageKind::CursorGroup);
    ASSERT_NE(cursor, nullptr);
    const FoundImage* stored = firstOf(images, ImageKind::IconFile);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->extent, static_cast<std::int64_t>(p.stored.size()));

    // Each is shown from the work file it was written to: byte for byte its file.
    const auto shownBytes = [&](const FoundImage* image) {
        const auto at = std::find_if(run.host.shown.begin(), run.host.shown.end(),
                                     [&](const auto& s) { return s.candidate == image->candidate; });
        return at == run.host.shown.end() ? Bytes{} : at->workFile;
    };
    EXPECT_EQ(shownBytes(icon), p.icon);
    EXPECT_EQ(shownBytes(cursor), p.cursor);
    EXPECT_EQ(shownBytes(stored), p.stored);

    // The members are still listed one by one, and known as members; the stored file's are not.
    const auto members =
        std::count_if(images.begin(), images.end(), [](const FoundImage& i) { return i.groupMember; });
    EXPECT_EQ(members, 4);
    EXPECT_EQ(
        run.host.notes,
        (std::vector<std::string>{"icon group #9 left out: icon #99 named by the group is not in the file"}));
}

INSTANTIATE_TEST_SUITE_P(Pe, ProgramSearch,
                         ::testing::Values(samples::PeFormat::Pe32, samples::PeFormat::Pe32Plus));

TEST(ProgramSearch, ThePlainMethodsKnowNoResources) {
    const Program p(samples::PeFormat::Pe32Plus);
    TempFolder dir;
    SearchRun run;
    run.host.extracts = false;
    testsupport::runSearchOver(dir, p.pe.bytes,
                               SearchOptions{SearchMethod::InfoHeader, Validation::Off, std::nullopt}, run);
    for (const FoundImage& image : run.host.images) {
        EXPECT_FALSE(image.resource);
        EXPECT_EQ(image.members, 0);
    }
    EXPECT_TRUE(run.host.notes.empty());
}

TEST(ProgramSearch, ARangeHandsOnOnlyTheGroupsWhoseDirectoryItHolds) {
    const Program p(samples::PeFormat::Pe32);
    TempFolder dir;
    SearchRun whole;
    whole.host.extracts = false;
    testsupport::runSearchOver(dir, p.pe.bytes, kValidatedInfo, whole);
    const FoundImage* icon = firstOf(whole.host.images, ImageKind::IconGroup);
    ASSERT_NE(icon, nullptr);
    // Two ranges that meet just after the group's directory starts.
    const std::int64_t cut = icon->offset() + 1;
    SearchRun before;
    SearchRun after;
    before.host.extracts = after.host.extracts = false;
    testsupport::runSearchOver(
        dir, p.pe.bytes, SearchOptions{SearchMethod::InfoHeader, Validation::On, ScanRange{0, cut}}, before);
    testsupport::runSearchOver(
        dir, p.pe.bytes,
        SearchOptions{SearchMethod::InfoHeader, Validation::On,
                      ScanRange{cut, static_cast<std::int64_t>(p.pe.bytes.size()) - cut}},
        after);
    EXPECT_NE(firstOf(before.host.images, ImageKind::IconGroup), nullptr);
    EXPECT_EQ(firstOf(after.host.images, ImageKind::IconGroup), nullptr);
    EXPECT_EQ(before.host.images.size() + after.host.images.size(), whole.host.images.size());
    EXPECT_EQ(before.host.notes.size() + after.host.notes.size(), 1U);
}

// Group #2's good member lies first, so the search checks that group first, at that member; group
// #1's member holds no picture the scan finds, so it is checked at its directory. Each is told in
// table order all the same, and told when the search stops before it reaches them.
TEST(ProgramSearch, GroupsLeftOutAreToldInTableOrderHoweverEarlyTheSearchEnds) {
    const Bytes damaged(200, 0xEE);
    std::vector<samples::MadeResource> r = samples::iconResources(
        samples::iconFile({samples::makeIconDib(16, 16, 4), samples::makeIconDib(32, 32, 4)}), {2, {}}, 10);
    r[1].data = damaged;
    std::vector<samples::MadeResource> one =
        samples::iconResources(samples::iconFile({samples::makeIconDib(16, 16, 8)}), {1, {}}, 20);
    one[0].data = damaged;
    r.insert(r.begin() + 2, one.begin(), one.end());
    r.push_back({{3, {}}, {40, {}}, 1033, samples::makeIconDib(48, 48, 4)});  // past both directories
    const samples::MadePe pe = samples::makePe(samples::PeFormat::Pe32Plus, r);
    const std::vector<std::string> told{
        "icon group #1 left out: icon #20 named by the group holds no picture",
        "icon group #2 left out: icon #11 named by the group holds no picture"};
    TempFolder dir;
    for (const bool stopAtFirst : {false, true}) {
        SCOPED_TRACE(stopAtFirst);
        SearchRun run;
        run.host.onShow = [&] { run.host.stop = stopAtFirst; };
        testsupport::runSearchOver(dir, pe.bytes, kValidatedInfo, run);
        ASSERT_FALSE(run.failure);
        ASSERT_FALSE(run.host.images.empty());
        EXPECT_EQ(run.host.images.size(), stopAtFirst ? 1U : 2U);
        EXPECT_FALSE(run.host.images.front().groupMember);
        EXPECT_EQ(run.host.notes, told);
    }
}

// `pe` with its resource section moved `by` bytes further into the file, zeros before it.
Bytes movedResources(const samples::MadePe& pe, std::size_t by) {
    Bytes moved = pe.bytes;
    moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(pe.resourcesAt), by, std::uint8_t{0});
    const std::size_t rawAt = pe.sectionTableAt + 40 + 20;  // the resource section's PointerToRawData
    std::uint32_t raw = 0;
    for (int i = 3; i >= 0; --i) raw = raw << 8 | moved[rawAt + static_cast<std::size_t>(i)];
    raw += static_cast<std::uint32_t>(by);
    for (std::size_t i = 0; i < 4; ++i) moved[rawAt + i] = static_cast<std::uint8_t>(raw >> (8 * i));
    return moved;
}

// Read from the file past the scan's first chunk, or in place from a mapping of a large file, a
// program's table and groups give what they give at its start.
TEST(ProgramSearch, ATableFarIntoTheFileGivesWhatItGivesNearItsStart) {
    const Program p(samples::PeFormat::Pe32Plus);
    TempFolder dir;
    SearchRun near;
    testsupport::runSearchOver(dir, p.pe.bytes, kValidatedInfo, near);
    ASSERT_FALSE(near.failure);
    for (const std::size_t by : {std::size_t{2} << 20, std::size_t{5} << 20}) {
        SCOPED_TRACE(by);
        SearchRun far;
        testsupport::runSearchOver(dir, movedResources(p.pe, by), kValidatedInfo, far);
        ASSERT_FALSE(far.failure);
        ASSERT_EQ(far.host.images.size(), near.host.images.size());
        for (std::size_t i = 0; i < near.host.images.size(); ++i) {
            const FoundImage& a = near.host.images[i];
            const FoundImage& b = far.host.images[i];
            EXPECT_EQ(b.offset(), a.offset() + static_cast<std::int64_t>(by)) << i;
            EXPECT_EQ(b.kind, a.kind) << i;
            EXPECT_EQ(b.extent, a.extent) << i;
            EXPECT_EQ(b.width, a.width) << i;
            EXPECT_EQ(b.members, a.members) << i;
            ASSERT_EQ(b.resource != nullptr, a.resource != nullptr) << i;
            if (a.resource) {
                EXPECT_EQ(*b.resource, *a.resource) << i;
            }
            EXPECT_EQ(b.groupMember, a.groupMember) << i;
        }
        ASSERT_EQ(far.host.shown.size(), near.host.shown.size());
        for (std::size_t i = 0; i < near.host.shown.size(); ++i)
            EXPECT_EQ(far.host.shown[i].workFile, near.host.shown[i].workFile) << i;
        EXPECT_EQ(far.host.notes, near.host.notes);
    }
}

}  // namespace
}  // namespace engine
