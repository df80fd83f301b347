// imsift-scan as a script sees it: command lines and their exit statuses, several sources and
// folders, the listing, and a failing source among good ones.
#include "cli/scan_command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/scan_options.h"
#include "tests/cli/scan_fixture.h"
#include "tests/support/search_fixture.h"

namespace cli {
namespace {

using samples::Bytes;
using testsupport::readAll;
using testsupport::TempFolder;

// The columns are position, size in bytes, width, height and bit count. Positions count from one,
// so 101 is byte offset 100. The first size is 14 + 40 header bytes plus 4 rows of 24 bytes: 150.
// The image at 20001 is absent because it has no file header, which the default method looks for.
constexpr const char* kAppListing = "101\t150\t8\t4\t24\n9001\t1334\t16\t16\t8\n";

// A folder with app.exe (two images), sub/b.dat (one), sub/plain.bin (none) and a link back up.
struct Tree {
    // The folder is declared first because the initialisers of the two paths below use it, and
    // members are initialised in the order of their declaration.
    TempFolder dir;
    std::string app = dir.write("app.exe", twoImagesAndADib());
    std::string root = (dir.path() / "tree").string();
    // The link makes a loop, tree/sub/up leading back to tree. A walk that followed it would list
    // the same files again under longer paths, so the expected output of the -r row shows that
    // links are left alone.
    Tree() {
        std::filesystem::create_directories(dir.path() / "tree" / "sub");
        Bytes b = samples::filler(5000);
        // Position 11 is offset 10. The listing gives this image 78 bytes: 54 of headers, 8 of
        // palette and 4 rows padded to 4 bytes.
        testsupport::placeAt(b, 11, samples::makeBmpFile(4, 4, 1));
        dir.write("tree/sub/b.dat", b);
        dir.write("tree/sub/plain.bin", samples::filler(100));
        dir.write("tree/a.exe", twoImagesAndADib());
        std::filesystem::create_symlink(dir.path() / "tree", dir.path() / "tree" / "sub" / "up");
    }
    // Nothing creates this path, so opening it must fail.
    std::string missing() const { return (dir.path() / "missing.exe").string(); }
};

struct CommandCase {
    const char* name;
    std::vector<std::string> args;  // "APP", "TREE" and "MISSING" stand for the tree's paths
    int status;
    std::string out;  // "APP" and "TREE" here too
    std::string err;
};

std::string expand(std::string text, const Tree& tree) {
    for (const auto& [word, path] : {std::pair<std::string, std::string>{"APP", tree.app},
                                     {"TREE", tree.root},
                                     {"MISSING", tree.missing()}}) {
        // The search goes on after the inserted path, not at its start, so a path that happens to
        // contain the word is not expanded again and the loop ends.
        for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + path.size())) {
            text.replace(at, word.size(), path);
        }
    }
    return text;
}

TEST(ScanCommand, CommandLines) {
    const std::string app = kAppListing;
    // The command-line errors, with status 2, end with this hint; the read failures, with status
    // 1, do not.
    const std::string tried = "Try 'imsift-scan --help'\n";
    // Two sources, or a folder walked with -r, put the path in front of each line; one file does
    // not. The limit counts for each source separately. An image belongs to the range it starts
    // in: 0:9000 covers offsets 0 to 8999 and leaves out the image at offset 9000, while 9000:1
    // lists that image whole although the range is one byte long. With 9000 and the largest
    // length, offset plus length would not fit in 64 bits, so the end has to be bounded without
    // that sum.
    const std::vector<CommandCase> cases = {
        {"one file", {"APP"}, 0, app, ""},
        {"options after the file", {"APP", "-q", "--method", "file"}, 0, app, ""},
        {"info method",
         {"-m", "info", "APP"},
         0,
         "115\t96\t8\t4\t24\n9015\t256\t16\t16\t8\n20001\t32\t8\t8\t4\n",
         ""},
        {"limit", {"--limit=1", "APP"}, 0, "101\t150\t8\t4\t24\n", ""},
        {"limit per source",
         {"--limit", "1", "APP", "APP"},
         0,
         "APP\t101\t150\t8\t4\t24\nAPP\t101\t150\t8\t4\t24\n",
         ""},
        {"limit 0", {"--limit=0", "APP"}, 0, "", ""},
        {"two files, named as grep does",
         {"APP", "APP"},
         0,
         "APP\t101\t150\t8\t4\t24\nAPP\t9001\t1334\t16\t16\t8\nAPP\t101\t150\t8\t4\t24\nAPP\t9001\t1334\t16\t"
         "16\t8\n",
         ""},
        {"a failing source among good ones",
         {"APP", "MISSING", "-j", "2", "APP"},
         1,
         "APP\t101\t150\t8\t4\t24\nAPP\t9001\t1334\t16\t16\t8\nAPP\t101\t150\t8\t4\t24\nAPP\t9001\t1334\t16\t"
         "16\t8\n",
         "imsift-scan: cannot read MISSING: No such file or directory\n"},
        {"a folder without -r", {"TREE"}, 1, "", "imsift-scan: cannot read TREE: Is a directory\n"},
        {"a folder with -r, links not followed",
         {"-r", "TREE"},
         0,
         "TREE/a.exe\t101\t150\t8\t4\t24\nTREE/a.exe\t9001\t1334\t16\t16\t8\nTREE/sub/"
         "b.dat\t11\t78\t4\t4\t1\n",
         ""},
        {"validated columns",
         {"--validate", "APP"},
         0,
         "100\t150\t8\t4\t24\t150\tfile\t40\n9000\t1334\t16\t16\t8\t1334\tfile\t40\n",
         ""},
        {"range", {"--range=0:9000", "APP"}, 0, "101\t150\t8\t4\t24\n", ""},
        {"range from the second image", {"--range=9000:1", "APP"}, 0, "9001\t1334\t16\t16\t8\n", ""},
        {"range past the end", {"--range=90000:5", "APP"}, 0, "", ""},
        {"range to the largest position",
         {"--range=9000:9223372036854775807", "APP"},
         0,
         "9001\t1334\t16\t16\t8\n",
         ""},
        {"range from 0 to the largest position",
         {"--range=0:9223372036854775807", "APP"},
         0,
         "101\t150\t8\t4\t24\n9001\t1334\t16\t16\t8\n",
         ""},
        {"no file", {}, 2, "", "imsift-scan: no FILE given\n" + tried},
        {"empty file name", {""}, 2, "", "imsift-scan: a FILE name is empty\n" + tried},
        {"unknown long option", {"--bogus", "APP"}, 2, "", "imsift-scan: unknown option '--bogus'\n" + tried},
        {"ambiguous long option",
         {"--v", "APP"},
         2,
         "",
         "imsift-scan: option '--v' is ambiguous; possibilities: '--validate' '--version'\n" + tried},
        {"ambiguous with a value",
         {"--v=1", "APP"},
         2,
         "",
         "imsift-scan: option '--v' is ambiguous; possibilities: '--validate' '--version'\n" + tried},
        {"abbreviation of one",
         {"--vali", "APP"},
         0,
         "100\t150\t8\t4\t24\t150\tfile\t40\n9000\t1334\t16\t16\t8\t1334\tfile\t40\n",
         ""},
        {"unknown short option", {"-qx", "APP"}, 2, "", "imsift-scan: unknown option '-x'\n" + tried},
        {"missing value",
         {"APP", "--method"},
         2,
         "",
         "imsift-scan: option '--method' needs a value\n" + tried},
        {"missing short value", {"APP", "-j"}, 2, "", "imsift-scan: option '-j' needs a value\n" + tried},
        {"bad method",
         {"-m", "bmp", "APP"},
         2,
         "",
         "imsift-scan: --method takes file or info, not 'bmp'\n" + tried},
        {"empty out", {"--out=", "APP"}, 2, "", "imsift-scan: --out needs a folder\n" + tried},
        {"no jobs",
         {"-j0", "APP"},
         2,
         "",
         "imsift-scan: --jobs takes a number from 1 to 1024, not '0'\n" + tried},
        {"bad limit",
         {"--limit=-1", "APP"},
         2,
         "",
         "imsift-scan: --limit takes a number of images, not '-1'\n" + tried},
        {"bad range",
         {"--range=5", "APP"},
         2,
         "",
         "imsift-scan: --range takes OFFSET:LENGTH in bytes, not '5'\n" + tried},
        {"value on a flag",
         {"--json=yes", "APP"},
         2,
         "",
         "imsift-scan: option '--json' takes no value\n" + tried},
    };
    // One tree serves all the rows, since no row gives a folder to save in and so none changes
    // what the next one scans.
    const Tree tree;
    for (const CommandCase& c : cases) {
        std::vector<std::string> args;
        for (const std::string& arg : c.args) args.push_back(expand(arg, tree));
        const Outcome o = scan(args);
        EXPECT_EQ(o.status, c.status) << c.name;
        // The expected text is expanded too, because the listing's path column and the error
        // messages carry the temporary folder's path.
        EXPECT_EQ(o.out, expand(c.out, tree)) << c.name;
        EXPECT_EQ(o.err, expand(c.err, tree)) << c.name;
    }
}

TEST(ScanCommand, HelpComesWithEitherSpellingAndDescribesEveryOption) {
    // In the last form a source comes before the option. Help still wins: the status is that of a
    // finished run and no complaint about "x" is printed.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-h"}, {"--help"}, {"x", "--help"}}) {
        const Outcome o = scan(args);
        EXPECT_EQ(o.status, kExitFinished);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix without looking through the rest of the text.
        EXPECT_EQ(o.out.rfind("usage: imsift-scan", 0), 0u);
        EXPECT_TRUE(o.err.empty());
        // The last three words are not options but names of values in the listing, which the help
        // has to explain as well.
        for (const char* option :
             {"--method", "--out", "--validate", "--quiet", "--json", "--recursive", "--jobs", "--limit",
              "--range", "--help", "--version", "offset", "extent", "kind"}) {
            EXPECT_NE(o.out.find(option), std::string::npos) << option;
        }
    }
}

TEST(ScanCommand, VersionNamesTheProgramAndItsVersion) {
    const Outcome o = scan({"--version"});
    EXPECT_EQ(o.status, kExitFinished);
    EXPECT_EQ(o.out.rfind("imsift-scan (Imsift) 3.0.0\n", 0), 0u) << o.out;
    EXPECT_TRUE(o.err.empty());
}

TEST(ScanOptions, DoubleDashEndsTheOptions) {
    const ParsedOptions parsed = parseScanOptions({"-q", "--", "-h", "--json"});
    // This has to stop the test on failure, because the lines below dereference the options.
    ASSERT_TRUE(parsed.options) << parsed.error;
    // Had "-h" after the "--" been read as an option, the request would not be Scan; had "--json"
    // been, the format would not be Tabs. The "-q" before it still takes effect.
    EXPECT_EQ(parsed.options->request, Request::Scan);
    EXPECT_EQ(parsed.options->progress, Progress::Off);
    EXPECT_EQ(parsed.options->format, ListingFormat::Tabs);
    EXPECT_EQ(parsed.options->sources, (std::vector<std::string>{"-h", "--json"}));
}

TEST(ScanCommand, AFileWithNoImagesFinishesWithNothingListed) {
    TempFolder dir;
    const Outcome o = scan({dir.write("plain.bin", samples::filler(100000))});
    // Finding nothing is not a failure: a script gets the same status as for a file with images.
    EXPECT_EQ(o.status, kExitFinished);
    EXPECT_TRUE(o.out.empty());
}

TEST(ScanCommand, UnreadableSourcesAndUnusableOutputFoldersExitOne) {
    TempFolder dir;
    const std::string source = dir.write("app.exe", twoImagesAndADib());
    // The first two cases fail on the source: a missing file, and a folder without -r. In the
    // other two the source is readable and the output folder is at fault: once it names an
    // existing regular file, once a path below one, where no folder can be made.
    const std::vector<std::vector<std::string>> cases{
        {(dir.path() / "missing.exe").string()},
        {dir.path().string()},
        {"--out", source, source},
        {"--out", source + "/sub", source},
    };
    for (const auto& args : cases) {
        const Outcome o = scan(args);
        EXPECT_EQ(o.status, kExitFailed) << args.back();
        EXPECT_EQ(o.err.rfind("imsift-scan: cannot ", 0), 0u) << o.err;
        // Exactly one line is expected, so neither a second message nor the usage hint may follow
        // the first.
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_TRUE(o.out.empty());
    }
}

}  // namespace
}  // namespace cli
