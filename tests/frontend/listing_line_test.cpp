// The listing's lines, column by column, for each style.
#include "frontend/listing_line.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

TEST(ListingLine, ColumnsForEachStyle) {
    ImageSummary icon;
    icon.candidate = 4097;  // offset 4096
    icon.size = 512;
    icon.kind = engine::ImageKind::Icon;
    icon.extent = 744;
    icon.headerSize = 40;
    icon.width = 16;
    icon.height = 16;
    icon.bitCount = 8;
    const std::string saved = "out/a.exe BMP01.bmp";
    struct Case {
        ListingStyle style;
        const std::string* saved;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{ListingFormat::Tabs, Columns::Plain, SourceColumn::Hidden}, nullptr, "4097\t512\t16\t16\t8\n"},
        {{ListingFormat::Tabs, Columns::Validated, SourceColumn::Hidden},
         nullptr,
         "4096\t512\t16\t16\t8\t744\ticon\t40\n"},
        {{ListingFormat::Tabs, Columns::Plain, SourceColumn::Shown},
         &saved,
         "dir/a.exe\t4097\t512\t16\t16\t8\tout/a.exe BMP01.bmp\n"},
        {{ListingFormat::JsonLines, Columns::Plain, SourceColumn::Hidden},
         &saved,
         R"({"source":"dir/a.exe","offset":4096,"position":4097,"size":512,"width":16,"height":16,)"
         R"("bitcount":8,"extent":744,"kind":"icon","header":40,"saved":"out/a.exe BMP01.bmp"})"
         "\n"},
    };
    for (const Case& c : cases) {
        std::string out = "before\n";
        appendListingLine(out, c.style, icon, "dir/a.exe", c.saved);
        EXPECT_EQ(out, "before\n" + c.line);
    }
}

}  // namespace
}  // namespace frontend
