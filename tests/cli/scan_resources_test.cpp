// imsift-scan on Windows programs: each picture that is a resource's data is named by it.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "samples/pe_maker.h"
#include "tests/cli/scan_fixture.h"
#include "tests/support/png_builder.h"
#include "tests/support/search_fixture.h"
#include "tests/support/text_lines.h"

namespace cli {
namespace {

using samples::Bytes;
using testsupport::linesOf;
using testsupport::TempFolder;

// A program with one icon of two sizes (a BMP and a PNG member), a named bitmap, and a bitmap
// appended after its sections (an installer's payload), which is no resource.
struct Program {
    // The whole .ico file is kept because it serves twice: its members become resources, and a
    // saved icon group must give back these same bytes.
    Bytes icon = samples::iconFile({samples::makeIconDib(16, 16, 4), testsupport::pngFile({32, 32, 8, 6})});
    samples::MadePe pe;
    Program() {
        // The group gets id 1 and its members are numbered from 1, so the 16 x 16 bitmap is icon 1
        // and the 32 x 32 PNG is icon 2.
        std::vector<samples::MadeResource> resources = samples::iconResources(icon, {1, {}}, 1);
        // Type 2 is the bitmap resource type. This resource is named by a string where the icons
        // have numbers, so both forms of name get tested.
        resources.push_back({{2, {}}, {0, u"LOGO"}, 1041, samples::makeDib(4, 4, 8)});
        Bytes payload = samples::filler(100, 3);
        samples::append(payload, samples::makeDib(3, 3, 24));
        pe = samples::makePe(samples::PeFormat::Pe32Plus, resources, payload);
    }
};

TEST(ScanResources, NamesEachResourcePictureInJsonAndOnRequestInColumns) {
    const Program p;
    TempFolder dir;
    const std::string source = dir.write("app.exe", p.pe.bytes);
    const Outcome json = scan({"--validate", "-m", "info", "--json", source});
    ASSERT_EQ(json.status, kExitFinished) << json.err;
    std::vector<nlohmann::json> pictures;
    for (const std::string& line : linesOf(json.out)) {
        const nlohmann::json j = nlohmann::json::parse(line);
        // The group is listed on a line of its own besides its members. Skipping it leaves four
        // pictures: two icon members, LOGO and the appended bitmap.
        if (j["kind"] != "icon-group") pictures.push_back(j);
    }
    ASSERT_EQ(pictures.size(), 4U) << json.out;
    // Type 3 is a single icon. Numeric names come out as JSON numbers, while LOGO below comes out
    // as a string.
    EXPECT_EQ(pictures[0]["resource_type"], 3);
    EXPECT_EQ(pictures[0]["resource_name"], 1);
    EXPECT_EQ(pictures[1]["resource_type"], 3);
    EXPECT_EQ(pictures[1]["resource_name"], 2);
    EXPECT_EQ(pictures[2]["resource_type"], 2);
    EXPECT_EQ(pictures[2]["resource_name"], "LOGO");
    EXPECT_EQ(pictures[2]["resource_language"], 1041);
    EXPECT_FALSE(pictures[3].contains("resource_type")) << "the appended bitmap is no resource";

    const Outcome tabs = scan({"--validate", "-m", "info", "--resources", source});
    ASSERT_EQ(tabs.status, kExitFinished) << tabs.err;
    const std::vector<std::string> lines = linesOf(tabs.out);
    ASSERT_FALSE(lines.empty());
    // The appended bitmap lies after the sections and so is listed last; in columns, a picture
    // that is no resource shows a dash for each of type, name and language, where JSON leaves the
    // keys out.
    EXPECT_TRUE(lines.back().ends_with("\t-\t-\t-")) << lines.back();
    // The closing newline in the pattern pins these three as the last columns of the line.
    EXPECT_NE(tabs.out.find("\t2\tLOGO\t1041\n"), std::string::npos) << tabs.out;
}

TEST(ScanResources, SavesAnIconGroupAsOneIconFileWithTheUsualCounter) {
    const Program p;
    TempFolder dir;
    const std::string source = dir.write("app.exe", p.pe.bytes);
    const std::string out = (dir.path() / "out").string();
    const Outcome o = scan({"--validate", "-m", "info", "--out", out, source});
    ASSERT_EQ(o.status, kExitFinished) << o.err;
    std::string saved;
    for (const std::string& line : linesOf(o.out)) {
        // The saved path is the last column, so it is whatever follows the last tab.
        if (line.find("\ticon-group\t") != std::string::npos) saved = line.substr(line.rfind('\t') + 1);
    }
    ASSERT_FALSE(saved.empty()) << o.out;
    EXPECT_TRUE(saved.ends_with(".ico")) << saved;
    EXPECT_NE(saved.find("app.exe BMP0"), std::string::npos) << saved;
    // The group is put together again from separate resources, yet must equal the original icon
    // file byte for byte, with both members in their order.
    EXPECT_EQ(testsupport::readAll(saved), p.icon);
}

TEST(ScanResources, TellsOfAGroupLeftOutOnStandardError) {
    Program p;
    std::vector<samples::MadeResource> resources = samples::iconResources(p.icon, {1, {}}, 1);
    // Members come before their group in this list, so the group stays and still names icon 1,
    // which is now gone. Icon 2 remains in the program.
    resources.erase(resources.begin());  // the group's first member
    const samples::MadePe pe = samples::makePe(samples::PeFormat::Pe32, resources);
    TempFolder dir;
    const std::string source = dir.write("app.exe", pe.bytes);
    const Outcome o = scan({"--validate", "-m", "info", source});
    // An incomplete group is only told of on standard error; the run still counts as finished.
    EXPECT_EQ(o.status, kExitFinished) << o.err;
    EXPECT_EQ(o.out.find("icon-group"), std::string::npos);
    EXPECT_NE(o.err.find("app.exe: icon group #1 left out: icon #1 named by the group is not in the file"),
              std::string::npos)
        << o.err;
}

// The same icon under two groups, a bitmap resource, and the same bitmap again appended.
samples::MadePe repeatingProgram(const Bytes& icon) {
    std::vector<samples::MadeResource> resources = samples::iconResources(icon, {1, {}}, 1);
    // The second copy is group 2 with members numbered from 3, so its ids 3 and 4 do not collide
    // with 1 and 2 of the first.
    for (samples::MadeResource& r : samples::iconResources(icon, {2, {}}, 3))
        resources.push_back(std::move(r));
    const Bytes logo = samples::makeDib(4, 4, 8);
    resources.push_back({{2, {}}, {0, u"LOGO"}, 1041, logo});
    Bytes payload = samples::filler(100, 3);
    samples::append(payload, logo);
    return samples::makePe(samples::PeFormat::Pe32, resources, payload);
}

// Takes a --json listing only, since each line is parsed as JSON and a line in columns would
// throw.
std::vector<std::string> kindsOf(const std::string& listing) {
    std::vector<std::string> kinds;
    for (const std::string& line : linesOf(listing))
        kinds.push_back(nlohmann::json::parse(line)["kind"].get<std::string>());
    return kinds;
}

TEST(ScanResources, DistinctListsEachPictureOnceAtItsFirstPlace) {
    const Program p;
    TempFolder dir;
    const std::string source = dir.write("app.exe", repeatingProgram(p.icon).bytes);
    const Outcome all = scan({"--validate", "-m", "info", "--json", source});
    ASSERT_EQ(all.status, kExitFinished) << all.err;
    // The made program lays each resource's data out in the order given.
    EXPECT_EQ(kindsOf(all.out), (std::vector<std::string>{"icon", "png", "icon-group", "icon", "png",
                                                          "icon-group", "bitmap", "bitmap"}));
    // With three threads, copies of a picture can be met by different threads, but the one listed
    // must still be the first in the source, as with one thread.
    for (const char* jobs : {"1", "3"}) {
        const Outcome distinct =
            scan({"--validate", "-m", "info", "--json", "--distinct", "-j", jobs, source});
        ASSERT_EQ(distinct.status, kExitFinished) << distinct.err;
        // Eight lines shrink to four. The second group goes too, although its members have other
        // ids, so groups count as equal by their pictures and not by the ids they name.
        EXPECT_EQ(kindsOf(distinct.out), (std::vector<std::string>{"icon", "png", "icon-group", "bitmap"}));
        // The whole line is compared, so the icon that is kept has the offset and resource name of
        // its first copy.
        EXPECT_EQ(linesOf(distinct.out)[0], linesOf(all.out)[0]);
    }
}

TEST(ScanResources, IconsSavesTheProgramsIconsAsItHasThemNothingTwice) {
    const Program p;
    TempFolder dir;
    const std::string source = dir.write("app.exe", repeatingProgram(p.icon).bytes);
    const std::string out = (dir.path() / "out").string();
    // Neither --validate nor -m info is given here: --icons by itself is enough to find the
    // resource pictures.
    const Outcome o = scan({"--icons", "--json", "--out", out, source});
    ASSERT_EQ(o.status, kExitFinished) << o.err;
    // Icon members are not listed apart from their group. The second group and the second copy of
    // the bitmap are left out, so of eight pictures two remain.
    EXPECT_EQ(kindsOf(o.out), (std::vector<std::string>{"icon-group", "bitmap"}));
    const std::vector<std::string> lines = linesOf(o.out);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(testsupport::readAll(nlohmann::json::parse(lines[0])["saved"].get<std::string>()), p.icon);
    // Counting the folder's entries shows that no member or repeated picture was saved without
    // being listed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator{}),
              2);
}

}  // namespace
}  // namespace cli
