// imsift-scan on Windows programs: each picture that is a resource's data is named by it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "samples/pe_maker.h"
#include "tests/cli/scan_fixture.h"
#include "tests/support/png_builder.h"
#include "tests/support/search_fixture.h"

namespace cli {
namespace {

using samples::Bytes;
using testsupport::TempFolder;

std::vector<std::string> linesOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A program with one icon of two sizes (a BMP and a PNG member), a named bitmap, and a bitmap
// appended after its sections (an installer's payload), which is no resource.
struct Program {
    Bytes icon = samples::iconFile({samples::makeIconDib(16, 16, 4), testsupport::pngFile({32, 32, 8, 6})});
    samples::MadePe pe;
    Program() {
        std::vector<samples::MadeResource> resources = samples::iconResources(icon, {1, {}}, 1);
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
        if (j["kind"] != "icon-group") pictures.push_back(j);
    }
    ASSERT_EQ(pictures.size(), 4U) << json.out;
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
    EXPECT_TRUE(lines.back().ends_with("\t-\t-\t-")) << lines.back();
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
        if (line.find("\ticon-group\t") != std::string::npos) saved = line.substr(line.rfind('\t') + 1);
    }
    ASSERT_FALSE(saved.empty()) << o.out;
    EXPECT_TRUE(saved.ends_with(".ico")) << saved;
    EXPECT_NE(saved.find("app.exe BMP0"), std::string::npos) << saved;
    EXPECT_EQ(testsupport::readAll(saved), p.icon);
}

TEST(ScanResources, TellsOfAGroupLeftOutOnStandardError) {
    Program p;
    std::vector<samples::MadeResource> resources = samples::iconResources(p.icon, {1, {}}, 1);
    resources.erase(resources.begin());  // the group's first member
    const samples::MadePe pe = samples::makePe(samples::PeFormat::Pe32, resources);
    TempFolder dir;
    const std::string source = dir.write("app.exe", pe.bytes);
    const Outcome o = scan({"--validate", "-m", "info", source});
    EXPECT_EQ(o.status, kExitFinished) << o.err;
    EXPECT_EQ(o.out.find("icon-group"), std::string::npos);
    EXPECT_NE(o.err.find("app.exe: icon group #1 left out: icon #1 named by the group is not in the file"),
              std::string::npos)
        << o.err;
}

}  // namespace
}  // namespace cli
