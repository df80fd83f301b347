// imsift-scan as a script sees it: exit statuses, the listing, and the written images.
#include "cli/scan_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/search_fixture.h"

namespace cli {
namespace {

using samples::Bytes;
using testsupport::placeAt;
using testsupport::readAll;
using testsupport::TempFolder;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome scan(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runScanCommand(args, out, err, ProgressBar::Hidden);
    return {status, out.str(), err.str()};
}

// Two images with file headers and one without.
Bytes twoImagesAndADib() {
    Bytes source = samples::filler(30000);
    placeAt(source, 101, samples::makeBmpFile(8, 4, 24));
    placeAt(source, 9001, samples::makeBmpFile(16, 16, 8));
    placeAt(source, 20001, samples::makeDib(8, 8, 4));
    return source;
}

TEST(ScanCommand, UsageErrorsExitTwoAndHelpExitsZero) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"--method"}, {"--method", "bmp", "x"}, {"--bogus", "x"}, {"a", "b"}, {"--out="}}) {
        const Outcome o = scan(args);
        EXPECT_EQ(o.status, kExitUsage) << (args.empty() ? "" : args[0]);
        EXPECT_NE(o.err.find("usage: imsift-scan"), std::string::npos);
        EXPECT_TRUE(o.out.empty());
    }
    const Outcome help = scan({"--help"});
    EXPECT_EQ(help.status, kExitFinished);
    EXPECT_EQ(help.out.rfind("usage: imsift-scan", 0), 0u);
}

TEST(ScanCommand, ListsEachImageInOrderForEitherMethod) {
    TempFolder dir;
    const std::string source = dir.write("app.exe", twoImagesAndADib());
    const Outcome file = scan({source});
    EXPECT_EQ(file.status, kExitFinished);
    EXPECT_EQ(file.out, "101\t150\t8\t4\t24\n9001\t1334\t16\t16\t8\n");
    EXPECT_TRUE(file.err.empty());
    const Outcome info = scan({"--method=info", source});
    EXPECT_EQ(info.status, kExitFinished);
    EXPECT_EQ(info.out, "115\t96\t8\t4\t24\n9015\t256\t16\t16\t8\n20001\t32\t8\t8\t4\n");
}

TEST(ScanCommand, OutWritesEachImageAsTheWorkFileHoldsItUnderTheProposedName) {
    TempFolder dir;
    const Bytes bytes = twoImagesAndADib();
    const std::string source = dir.write("app.exe", bytes);
    std::filesystem::create_directory(dir.path() / "out");
    const Outcome o = scan({"--out", (dir.path() / "out").string(), source});
    EXPECT_EQ(o.status, kExitFinished) << o.err;
    EXPECT_EQ(readAll((dir.path() / "out" / "app.exe BMP01.bmp").string()),
              Bytes(bytes.begin() + 100, bytes.begin() + 100 + 150));
    EXPECT_EQ(readAll((dir.path() / "out" / "app.exe BMP02.bmp").string()),
              Bytes(bytes.begin() + 9000, bytes.begin() + 9000 + 1334));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "out"), {}), 2);
}

TEST(ScanCommand, OutNeverOverwritesAnExistingFile) {
    TempFolder dir;
    const std::string source = dir.write("app.exe", twoImagesAndADib());
    std::filesystem::create_directory(dir.path() / "out");
    const std::string kept = dir.write("out/app.exe BMP02.bmp", {7, 7, 7});
    const Outcome o = scan({"--out", (dir.path() / "out").string(), source});
    EXPECT_EQ(o.status, kExitFailed);
    EXPECT_NE(o.err.find("cannot write " + kept), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1);
    EXPECT_EQ(readAll(kept), (Bytes{7, 7, 7}));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "out" / "app.exe BMP01.bmp"));
}

TEST(ScanCommand, UnreadableSourcesAndMissingOutputFoldersExitOne) {
    TempFolder dir;
    const std::string source = dir.write("app.exe", twoImagesAndADib());
    const std::vector<std::vector<std::string>> cases{
        {(dir.path() / "missing.exe").string()},
        {dir.path().string()},
        {"--out", (dir.path() / "nowhere").string(), source},
        {"--out", source, source},
    };
    for (const auto& args : cases) {
        const Outcome o = scan(args);
        EXPECT_EQ(o.status, kExitFailed) << args.back();
        EXPECT_EQ(o.err.rfind("imsift-scan: cannot ", 0), 0u) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_TRUE(o.out.empty());
    }
}

TEST(ScanCommand, AFileWithNoImagesFinishesWithNothingListed) {
    TempFolder dir;
    const Outcome o = scan({dir.write("plain.bin", samples::filler(100000))});
    EXPECT_EQ(o.status, kExitFinished);
    EXPECT_TRUE(o.out.empty());
}

}  // namespace
}  // namespace cli
