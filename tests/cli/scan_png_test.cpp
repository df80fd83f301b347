// PNG pictures in imsift-scan: listed as kind png with IHDR's dimensions and header 0, in both
// listing formats, and saved under --out as exactly the bytes the source holds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/cli/scan_fixture.h"
#include "tests/support/dib_builder.h"
#include "tests/support/png_builder.h"
#include "tests/support/search_fixture.h"
#include "tests/support/text_lines.h"

namespace cli {
namespace {

using samples::Bytes;
using testsupport::linesOf;
using testsupport::readAll;
using testsupport::TempFolder;

// A 24-bit bitmap at 1000 and a 16-bit grey-and-alpha PNG at 5000, in 9000 bytes.
struct Source {
    // Colour type 4 holds two samples per pixel, grey and alpha, so at 16 bits each the tests
    // expect 2 x 16 = 32 as the bit count.
    Bytes png = testsupport::pngFile({.width = 48, .height = 40, .depth = 16, .colourType = 4});
    Bytes bytes = samples::filler(9'000, 4);
    Source() {
        // A row of 5 pixels at 3 bytes each is 15 bytes, padded to 16, so 3 rows take the 48 pixel
        // bytes given here.
        const Bytes dib =
            testsupport::dibImage({.size = 40, .width = 5, .height = 3}, testsupport::pixelBytes(48));
        // Both pictures overwrite filler in place, which keeps the offsets and the 9000 bytes
        // fixed. The copy doesn't grow the vector, so a larger PNG would still have to fit in the
        // 4000 bytes after its offset.
        std::copy(dib.begin(), dib.end(), bytes.begin() + 1'000);
        std::copy(png.begin(), png.end(), bytes.begin() + 5'000);
    }
};

TEST(ScanPng, ListsAPictureWithItsDimensionsAndSavesItsOwnBytes) {
    const Source s;
    TempFolder dir;
    const std::string source = dir.write("app.exe", s.bytes);
    const std::string out = (dir.path() / "out").string();
    const Outcome o = scan({"--validate", "-m", "info", "--out", out, source});
    ASSERT_EQ(o.status, kExitFinished) << o.err;
    const std::vector<std::string> lines = linesOf(o.out);
    ASSERT_EQ(lines.size(), 2u) << o.out;
    const std::string size = std::to_string(s.png.size());
    // The columns are offset, size, width, height, bit count, extent, kind and header. Size and
    // extent are the same number for a PNG, and the trailing tab leaves only the saved path to
    // follow.
    const std::string listed = "5000\t" + size + "\t48\t40\t32\t" + size + "\tpng\t0\t";
    // This has to stop the test on a mismatch: the next substr throws if the line is shorter than
    // the prefix.
    ASSERT_EQ(lines[1].substr(0, listed.size()), listed);
    const std::string saved = lines[1].substr(listed.size());
    EXPECT_EQ(saved, out + "/app.exe BMP02.png") << "the same counter as the bitmap's, the PNG's own ending";
    EXPECT_EQ(lines[0].substr(lines[0].rfind('\t') + 1), out + "/app.exe BMP01.bmp");
    EXPECT_EQ(readAll(saved), s.png);
    EXPECT_EQ(readAll(saved), Bytes(s.bytes.begin() + 5'000, s.bytes.begin() + 5'000 + s.png.size()));
}

TEST(ScanPng, JsonLinesNameTheKindPng) {
    const Source s;
    TempFolder dir;
    const Outcome o = scan({"--json", "--validate", "-m", "info", dir.write("app.exe", s.bytes)});
    ASSERT_EQ(o.status, kExitFinished) << o.err;
    const std::vector<std::string> lines = linesOf(o.out);
    ASSERT_EQ(lines.size(), 2u) << o.out;
    const nlohmann::json png = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(png["kind"], "png");
    EXPECT_EQ(png["offset"], 5'000);
    EXPECT_EQ(png["width"], 48);
    EXPECT_EQ(png["height"], 40);
    EXPECT_EQ(png["bitcount"], 32);
    EXPECT_EQ(png["header"], 0);
    // The extent covers the whole PNG, from its first byte to its last, and not just the pixel
    // data.
    EXPECT_EQ(png["extent"], s.png.size());
    EXPECT_EQ(nlohmann::json::parse(lines[0])["kind"], "bitmap");
}

}  // namespace
}  // namespace cli
