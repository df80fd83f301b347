// --out and --json: each image saved as the work file holds it, names that never replace a file,
// a full disk that leaves nothing partial, and JSON Lines that parse back to the listing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/cli/scan_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/dib_builder.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/search_fixture.h"

namespace cli {
namespace {

using samples::Bytes;
using testsupport::folderEntries;
using testsupport::readAll;
using testsupport::TempFolder;

// The work files the viewer would be shown for `source`, in order.
std::vector<Bytes> workFiles(const Bytes& source, engine::SearchMethod method,
                             engine::Validation validation = engine::Validation::Off) {
    TempFolder dir;
    testsupport::SearchRun run;
    // The search is run directly and the bytes are taken from what its host was shown, so the
    // expected files do not come from the saved ones they are compared with.
    testsupport::runSearchOver(dir, source, engine::SearchOptions{method, validation, std::nullopt}, run);
    std::vector<Bytes> files;
    for (const auto& shown : run.host.shown) files.push_back(shown.workFile);
    return files;
}

TEST(ScanOut, EachImageIsSavedAsTheWorkFileHoldsItForEitherMethod) {
    const Bytes bytes = twoImagesAndADib();
    using engine::SearchMethod;
    using engine::Validation;
    struct Case {
        SearchMethod method;
        Validation validation;
        std::vector<std::string> flags;
        std::size_t images;
    };
    for (const Case& c : {Case{SearchMethod::FileHeader, Validation::Off, {"-m", "file"}, 2},
                          Case{SearchMethod::InfoHeader, Validation::Off, {"-m", "info"}, 3},
                          Case{SearchMethod::FileHeader, Validation::On, {"--validate"}, 2},
                          Case{SearchMethod::InfoHeader, Validation::On, {"-m", "info", "--validate"}, 3}}) {
        const std::string flag = c.flags.back();
        TempFolder dir;
        const std::string source = dir.write("app.exe", bytes);
        const std::string out = (dir.path() / "new" / "deeper").string();
        std::vector<std::string> args = c.flags;
        args.insert(args.end(), {"--out", out, source});
        const Outcome o = scan(args);
        ASSERT_EQ(o.status, kExitFinished) << o.err;
        const std::vector<Bytes> expected = workFiles(bytes, c.method, c.validation);
        ASSERT_EQ(expected.size(), c.images) << flag;
        ASSERT_EQ(folderEntries(out).size(), expected.size()) << flag;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::string name = "app.exe BMP0" + std::to_string(i + 1) + ".bmp";
            EXPECT_EQ(readAll(out + "/" + name), expected[i]) << name;
            EXPECT_NE(o.out.find("\t" + out + "/" + name + "\n"), std::string::npos) << o.out;
        }
    }
}

TEST(ScanOut, AnIconIsSavedWholeAsAnIcoFileAmongBitmaps) {
    Bytes bytes = samples::filler(1000);
    samples::append(bytes, samples::makeDib(20, 10, 8));
    samples::append(bytes, samples::filler(2000, 4));
    samples::append(bytes, samples::makeIconDib(16, 16, 4));
    samples::append(bytes, samples::filler(2000, 5));
    TempFolder dir;
    const std::string source = dir.write("shell.dll", bytes);
    const std::string out = (dir.path() / "out").string();
    const Outcome o = scan({"-m", "info", "--validate", "--out", out, source});
    ASSERT_EQ(o.status, kExitFinished) << o.err;
    EXPECT_EQ(folderEntries(out), (std::vector<std::string>{"shell.dll BMP01.bmp", "shell.dll BMP02.ico"}));
    const std::vector<Bytes> expected =
        workFiles(bytes, engine::SearchMethod::InfoHeader, engine::Validation::On);
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(readAll(out + "/shell.dll BMP02.ico"), expected[1]) << "the work file's ICO bytes";
}

TEST(ScanOut, NamesThatAreTakenArePassedOverAndNeverReplaced) {
    TempFolder dir;
    std::filesystem::create_directories(dir.path() / "one");
    std::filesystem::create_directories(dir.path() / "two");
    const std::string first = dir.write("one/app.exe", twoImagesAndADib());
    const std::string second = dir.write("two/app.exe", twoImagesAndADib());
    const std::string out = (dir.path() / "out").string();
    std::filesystem::create_directories(out);
    const std::string kept = dir.write("out/app.exe BMP02.bmp", {7, 7, 7});

    // Two sources of one name, then a second run into the same folder.
    const Outcome o = scan({"-o", out, first, second});
    ASSERT_EQ(o.status, kExitFinished) << o.err;
    EXPECT_EQ(o.out, first + "\t101\t150\t8\t4\t24\t" + out + "/app.exe BMP01.bmp\n" + first +
                         "\t9001\t1334\t16\t16\t8\t" + out + "/app.exe BMP03.bmp\n" + second +
                         "\t101\t150\t8\t4\t24\t" + out + "/app.exe BMP04.bmp\n" + second +
                         "\t9001\t1334\t16\t16\t8\t" + out + "/app.exe BMP05.bmp\n");
    const Outcome again = scan({"-o", out, "--limit=1", first});
    ASSERT_EQ(again.status, kExitFinished) << again.err;
    EXPECT_EQ(again.out, "101\t150\t8\t4\t24\t" + out + "/app.exe BMP06.bmp\n");
    EXPECT_EQ(readAll(kept), (Bytes{7, 7, 7}));
    EXPECT_EQ(folderEntries(out).size(), 6u);
    EXPECT_EQ(readAll(out + "/app.exe BMP06.bmp"), readAll(out + "/app.exe BMP01.bmp"));
}

// Source names of 246 to 255 bytes: the saved name would pass the file system's 255, so the
// source part is cut, on a character's edge, and the listing names the file as it was saved.
TEST(ScanOut, ANameTooLongIsShortenedKeepingItsNumberAndEnding) {
    TempFolder dir;
    const std::string out = (dir.path() / "out").string();
    const std::string kanji = "\xE7\x94\xBB";  // three bytes
    struct LongName {
        std::string name;
        std::string savedStem;  // the source part of the first saved name
    };
    // The ending " BMP01.bmp" takes 10 bytes, which leaves 245 of the 255 for the source part, so
    // five letters are dropped.
    const std::string ascii250(250, 'a');
    const std::string mixed = std::string(238, 'b') + kanji + kanji + kanji + ".exe";  // 255 bytes
    // In the mixed name the three characters take bytes 239 to 241, 242 to 244 and 245 to 247. A
    // cut at 245 would keep one byte of the third, so the source part ends at 244 and the whole
    // saved name has 254 bytes.
    const std::vector<LongName> names = {
        {ascii250, std::string(245, 'a')},
        // 245 bytes would end inside the third character: cut before it.
        {mixed, std::string(238, 'b') + kanji + kanji},
    };
    for (const LongName& c : names) {
        ASSERT_LE(c.name.size(), 255u);
        const std::string source = dir.write(c.name, twoImagesAndADib());
        // Both names are saved into the same folder, but their shortened source parts differ, so
        // each starts again at BMP01.
        const Outcome o = scan({"-o", out, source});
        ASSERT_EQ(o.status, kExitFinished) << o.err;
        const std::string first = c.savedStem + " BMP01.bmp";
        const std::string second = c.savedStem + " BMP02.bmp";
        EXPECT_EQ(first.size(), c.savedStem.size() + 10);
        EXPECT_EQ(o.out, "101\t150\t8\t4\t24\t" + out + "/" + first + "\n9001\t1334\t16\t16\t8\t" + out +
                             "/" + second + "\n");
        EXPECT_TRUE(std::filesystem::exists(out + "/" + first));
        EXPECT_TRUE(std::filesystem::exists(out + "/" + second));
    }
}

TEST(ScanOut, AWalkLeavesOutTheFolderImagesAreSavedIn) {
    TempFolder dir;
    const std::string tree = (dir.path() / "tree").string();
    std::filesystem::create_directories(tree);
    const std::string source = dir.write("tree/app.exe", twoImagesAndADib());
    // The output folder lies inside the tree being walked, so from the second run on it holds
    // images the walk could reach.
    const std::string out = tree + "/pictures";
    // Validated, so that a saved image would be listed again if the walk went into its folder.
    const Outcome first = scan({"-r", "--validate", "-o", out, tree});
    ASSERT_EQ(first.status, kExitFinished) << first.err;
    // This is the run that matters: the folder now exists and holds two valid BMP files when the
    // walk starts.
    const Outcome second = scan({"-r", "--validate", "-o", out, tree});
    ASSERT_EQ(second.status, kExitFinished) << second.err;
    // Two lines are the two images of app.exe. Going into the output folder would add lines for
    // the files saved by the first run.
    EXPECT_EQ(std::count(second.out.begin(), second.out.end(), '\n'), 2) << second.out;
    EXPECT_EQ(second.out.rfind(source + "\t", 0), 0u) << second.out;
    // The second run saves its two images under new numbers beside the first two, giving four.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 4);
}

TEST(ScanOut, AFullDiskStopsTheRunAndLeavesOnlyWholeImages) {
    TempFolder dir;
    const Bytes bytes = manyImages(40, 200000);
    const std::string source = dir.write("many.bin", bytes);
    const std::vector<Bytes> expected = workFiles(bytes, engine::SearchMethod::FileHeader);
    const std::string out = (dir.path() / "out").string();
    std::filesystem::create_directories(out);
    Outcome o;
    {
        // Small images fit under the limit; the 8-bit ones with their 1 KiB palette do not.
        const testsupport::FileSizeLimit full(600);
        o = scan({"-o", out, source});
    }
    EXPECT_EQ(o.status, kExitFailed);
    EXPECT_EQ(o.err.rfind("imsift-scan: cannot write " + out + ": File too large", 0), 0u) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    const std::vector<std::string> names = folderEntries(out);
    ASSERT_LT(names.size(), expected.size());
    EXPECT_GE(names.size(), 2u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(readAll(out + "/" + names[i]), expected[i]) << names[i];
    }
    // The listing names exactly the files that were saved.
    EXPECT_EQ(static_cast<std::size_t>(std::count(o.out.begin(), o.out.end(), '\n')), names.size());
}

TEST(ScanOut, AFullDiskKeepsWhatOneThreadKeepsWhateverTheThreads) {
    // Small images in every part of the source, and one too large for the limit in a late part:
    // however the threads race, the files kept are the images before it, in listing order.
    TempFolder dir;
    Bytes bytes = manyImages(40, 8'000'000);
    testsupport::placeAt(bytes, 5'000'001, samples::makeBmpFile(100, 100, 24));
    const std::string source = dir.write("many.bin", bytes);
    const std::vector<Bytes> expected = workFiles(bytes, engine::SearchMethod::FileHeader);
    const std::vector<std::string> runs = {"1", "3", "8", "8", "8"};
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const std::string& jobs = runs[run];
        const std::string out = (dir.path() / ("out-" + std::to_string(run))).string();
        std::filesystem::create_directories(out);
        Outcome o;
        {
            const testsupport::FileSizeLimit full(2000);
            o = scan({"-j", jobs, "-o", out, source});
        }
        EXPECT_EQ(o.status, kExitFailed) << jobs;
        // Where it stopped: the image at offset 5000000, the 26th.
        EXPECT_NE(o.err.find(": File too large (at the image at offset 5000000 of " + source),
                  std::string::npos)
            << jobs << ": " << o.err;
        const std::vector<std::string> names = folderEntries(out);
        ASSERT_EQ(names.size(), 25u) << jobs;
        for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(readAll(out + "/" + names[i]), expected[i]);
        EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 25) << jobs;
    }
}

TEST(ScanOut, APictureTooLargeForItsHeaderIsListedButNotSaved) {
    // A headerless 32768 x 32768 x 32 bitmap: its made file would be 14 + 40 + 4 GiB bytes, which
    // bfSize cannot hold. The source is sparse; only its first candidate is tested.
    TempFolder dir;
    Bytes header = testsupport::dibHeader({.width = 32768, .height = 32768, .bitCount = 32});
    const std::string source = dir.write("huge.bin", header);
    std::filesystem::resize_file(source, 40 + (std::int64_t{1} << 32) + 100);
    const std::string out = (dir.path() / "out").string();
    const Outcome o = scan({"--validate", "-m", "info", "--range", "0:1", "-o", out, source});
    EXPECT_EQ(o.status, kExitFailed);
    EXPECT_EQ(o.out, "0\t0\t32768\t32768\t32\t4294967336\tbitmap\t40\t\n");
    EXPECT_NE(
        o.err.find("cannot save the image at offset 0 of " + source + ": the picture's file would be 4 GiB"),
        std::string::npos)
        << o.err;
    EXPECT_TRUE(folderEntries(out).empty());
}

TEST(ScanOut, JsonLinesCarryEveryFieldByNameAndParseBack) {
    TempFolder dir;
    // A name that needs escaping, and one that is not UTF-8.
    const std::string quoted = dir.write("a \"quoted\"\tname.exe", twoImagesAndADib());
    const std::string notUtf8 = dir.write("bad\xff.exe", twoImagesAndADib());
    const std::string out = (dir.path() / "out").string();
    const Outcome o = scan({"--json", "-m", "info", "-o", out, quoted, notUtf8});
    ASSERT_EQ(o.status, kExitFinished) << o.err;
    std::istringstream lines(o.out);
    std::vector<nlohmann::json> parsed;
    for (std::string line; std::getline(lines, line);) parsed.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(parsed.size(), 6u);
    const nlohmann::json& first = parsed[0];
    EXPECT_EQ(first["source"], quoted);
    EXPECT_EQ(first["offset"], 114);
    EXPECT_EQ(first["position"], 115);
    EXPECT_EQ(first["size"], 96);
    EXPECT_EQ(first["width"], 8);
    EXPECT_EQ(first["height"], 4);
    EXPECT_EQ(first["bitcount"], 24);
    EXPECT_EQ(first["kind"], "bitmap");
    EXPECT_EQ(first["header"], 40);
    EXPECT_GT(first["extent"].get<std::int64_t>(), 0);
    EXPECT_EQ(first.size(), 12u);
    // The digest is sha256sum's of the file the picture was saved as.
    const std::string savedFile = first["saved"].get<std::string>();
    std::FILE* sum = ::popen(("sha256sum '" + savedFile + "'").c_str(), "r");
    ASSERT_NE(sum, nullptr);
    char hex[65] = {};
    ASSERT_EQ(std::fread(hex, 1, 64, sum), 64u);
    ::pclose(sum);
    EXPECT_EQ(first["sha256"], std::string(hex));
    for (const nlohmann::json& line : parsed) {
        EXPECT_TRUE(std::filesystem::exists(line["saved"].get<std::string>()) || line["source"] != quoted)
            << line.dump();
    }
    EXPECT_EQ(parsed[3]["source"], dir.path().string() + "/bad\xef\xbf\xbd.exe");
    EXPECT_EQ(parsed[5]["position"], 20001);
    const Outcome plain = scan({"--json", quoted});
    EXPECT_EQ(nlohmann::json::parse(plain.out.substr(0, plain.out.find('\n'))).count("saved"), 0u);
}

}  // namespace
}  // namespace cli
