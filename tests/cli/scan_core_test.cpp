// Bitmaps with the 12-byte core header in a program's bitmap resources: listed with header 12,
// and saved under --out as an ordinary BMP file with that header.
#include <gtest/gtest.h>

#include <sstream>

#include "samples/pe_maker.h"
#include "tests/cli/scan_fixture.h"
#include "tests/support/search_fixture.h"
#include "tests/support/text_lines.h"

namespace cli {
namespace {

using samples::Bytes;
using testsupport::linesOf;
using testsupport::readAll;
using testsupport::TempFolder;

TEST(ScanCore, ListsCoreHeaderResourcesWithHeader12AndSavesThemAsBmpFiles) {
    const Bytes dib4 = samples::makeCoreDib(13, 7, 4);
    const Bytes dib24 = samples::makeCoreDib(5, 3, 24);
    const samples::MadePe pe = samples::makePe(
        samples::PeFormat::Pe32, {{{2, {}}, {1, {}}, 1033, dib4}, {{2, {}}, {2, {}}, 1033, dib24}});
    TempFolder dir;
    const std::string source = dir.write("old.exe", pe.bytes);
    const std::string out = (dir.path() / "out").string();
    const Outcome o = scan({"--validate", "-m", "info", "--out", out, source});
    ASSERT_EQ(o.status, kExitFinished) << o.err;
    const std::vector<std::string> lines = linesOf(o.out);
    ASSERT_EQ(lines.size(), 2u) << o.out;
    const struct {
        const Bytes& dib;
        const char* columns;  // size width height bitcount, then extent kind header
        int pixelOffset;
    } expected[] = {{dib4, "\t0\t13\t7\t4\t", 14 + 12 + 16 * 3}, {dib24, "\t0\t5\t3\t24\t", 14 + 12}};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string listed = std::to_string(pe.dataAt[i]) + expected[i].columns +
                                   std::to_string(expected[i].dib.size()) + "\tbitmap\t12\t";
        ASSERT_EQ(lines[i].substr(0, listed.size()), listed) << lines[i];
        const Bytes saved = readAll(lines[i].substr(listed.size()));
        // A file header of the file's length and the pixels' offset, then the DIB as it lies.
        Bytes file = samples::fileHeaderBytes(static_cast<std::int32_t>(14 + expected[i].dib.size()),
                                              expected[i].pixelOffset);
        samples::append(file, expected[i].dib);
        EXPECT_EQ(saved, file);
    }
}

}  // namespace
}  // namespace cli
