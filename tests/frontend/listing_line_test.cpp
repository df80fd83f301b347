// The listing's lines, column by column, for each style.
#include "frontend/listing_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

namespace frontend {
namespace {

// Plain tab lines give the 1-based position, 4097, while validated ones give the offset, 4096, and
// add extent, kind and header size. JSON carries both numbers and every field, even with plain
// columns and the source hidden.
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
    // The cases keep only a pointer to this string, so it has to outlive them; a null pointer
    // stands for a picture that was not saved.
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
        // Text already in the buffer has to survive, since the line is appended to it and does not
        // replace it.
        std::string out = "before\n";
        appendListingLine(out, c.style, icon, "dir/a.exe", c.saved);
        EXPECT_EQ(out, "before\n" + c.line);
    }
}

// A resource's type and name can each be a number or a text; here the type is the number 3 and the
// name is a text with a tab in it.
TEST(ListingLine, NamesAProgramResourceInJsonAlwaysAndInTabsOnRequest) {
    ImageSummary icon;
    icon.candidate = 101;
    icon.kind = engine::ImageKind::Icon;
    icon.resource = std::make_shared<const engine::ResourceRef>(
        engine::ResourceRef{{false, 3, {}}, {true, 0, "MAIN\tICON"}, 1041});
    const ListingStyle tabs{ListingFormat::Tabs, Columns::Validated, SourceColumn::Hidden,
                            ResourceColumns::Shown};
    std::string out;
    appendListingLine(out, tabs, icon, "a.exe", nullptr);
    // The tab inside the name comes out as a question mark, as it would otherwise split the name
    // into two columns. The zeros are the fields left unset above.
    EXPECT_EQ(out, "100\t0\t0\t0\t0\t0\ticon\t0\t3\tMAIN?ICON\t1041\n");
    out.clear();
    // Only the format is given, so the resource columns keep their default; the JSON line names
    // the resource all the same.
    appendListingLine(out, {ListingFormat::JsonLines}, icon, "a.exe", nullptr);
    const nlohmann::json line = nlohmann::json::parse(out);
    EXPECT_EQ(line["resource_type"], 3);
    // Parsing undoes the JSON escape, so the name comes back with its real tab.
    EXPECT_EQ(line["resource_name"], "MAIN\tICON");
    EXPECT_EQ(line["resource_language"], 1041);
    // Without a resource the tab line keeps its three columns and fills them with dashes, so the
    // column count stays the same, whereas JSON leaves the keys out altogether.
    icon.resource.reset();
    out.clear();
    appendListingLine(out, tabs, icon, "a.exe", nullptr);
    EXPECT_EQ(out, "100\t0\t0\t0\t0\t0\ticon\t0\t-\t-\t-\n");
    out.clear();
    appendListingLine(out, {ListingFormat::JsonLines}, icon, "a.exe", nullptr);
    EXPECT_FALSE(nlohmann::json::parse(out).contains("resource_type"));
}

// The JSON line as nlohmann::json itself writes the whole object: the reference for the line
// built piece by piece.
std::string referenceJsonLine(const ImageSummary& image, const std::string& source,
                              const std::string* saved) {
    // An ordered_json keeps the keys in the order they are added; the plain json type would sort
    // them by name, and the text comparison would fail.
    nlohmann::ordered_json line;
    line["source"] = source;
    line["offset"] = image.candidate - 1;
    line["position"] = image.candidate;
    line["size"] = image.size;
    line["width"] = image.width;
    line["height"] = image.height;
    line["bitcount"] = image.bitCount;
    line["extent"] = image.extent;
    line["kind"] = engine::kindName(image.kind);
    line["header"] = image.headerSize;
    // An unsaved picture has no saved key at all, not one set to null.
    if (saved != nullptr) line["saved"] = *saved;
    // An indent of -1 keeps the object on one line, and false leaves non-ASCII characters
    // unescaped. With the replace handler, bytes that are not UTF-8 become U+FFFD; the default
    // handler would throw on them.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

TEST(ListingLine, ExtremeNumbersLongNamesAndNamesToEscapeComeOutWhole) {
    // The minimum values are the longest decimal texts of their types, sign included: 20
    // characters for 64 bits, 11 for 32 and 6 for 16. The largest candidate still leaves room for
    // the offset, which is one less: 9223372036854775806.
    ImageSummary extreme;
    extreme.candidate = std::numeric_limits<std::int64_t>::max();
    extreme.size = std::numeric_limits<std::int64_t>::min();
    extreme.kind = engine::ImageKind::Bitmap;
    extreme.extent = -1;
    extreme.headerSize = std::numeric_limits<std::int32_t>::min();
    extreme.width = std::numeric_limits<std::int32_t>::min();
    extreme.height = -7;
    extreme.bitCount = std::numeric_limits<std::int16_t>::min();
    // Names longer than a line's buffer, with quotes, tabs, control bytes and bytes not UTF-8;
    // each line after the first from another source than the one before it.
    const std::string names[] = {
        "a.exe", std::string(300, 'x') + ".dll", "q\"uote\\d\tname\x01.exe", "bad\xff\xfe.bin",
        "a.exe", std::string(1000, 'y')};
    for (const std::string& name : names) {
        // The cast gives both list elements the same pointer type; a bare nullptr beside the
        // address would not compile here.
        for (const std::string* saved : {static_cast<const std::string*>(nullptr), &name}) {
            std::string json;
            appendListingLine(json, {ListingFormat::JsonLines, Columns::Validated, SourceColumn::Shown},
                              extreme, name, saved);
            EXPECT_EQ(json, referenceJsonLine(extreme, name, saved)) << name.size();
            std::string tabs;
            appendListingLine(tabs, {ListingFormat::Tabs, Columns::Validated, SourceColumn::Shown}, extreme,
                              name, saved);
            // Tab lines carry the source and saved names byte for byte, including bytes that the
            // JSON line escapes or replaces. Negative sizes and extents are printed as they are,
            // not clamped to 0.
            EXPECT_EQ(tabs,
                      name +
                          "\t9223372036854775806\t-9223372036854775808\t-2147483648\t-7\t-32768\t-1\tbitmap"
                          "\t-2147483648" +
                          (saved ? "\t" + name : std::string()) + "\n");
        }
    }
}

}  // namespace
}  // namespace frontend
