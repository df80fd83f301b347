// The listing's lines. Tab lines are built with to_chars into the caller's buffer; JSON lines go
// through nlohmann::json, which escapes names and replaces bytes that are not UTF-8.
#include "frontend/listing_line.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace frontend {
namespace {

void appendNumber(std::string& out, std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void appendTabLine(std::string& out, const ListingStyle& style, const ImageSummary& image,
                   const std::string& source, const std::string* saved) {
    if (style.source == SourceColumn::Shown) {
        out += source;
        out += '\t';
    }
    const bool validated = style.columns == Columns::Validated;
    appendNumber(out, validated ? image.candidate - 1 : image.candidate);
    for (const std::int64_t value :
         {image.size, std::int64_t{image.width}, std::int64_t{image.height}, std::int64_t{image.bitCount}}) {
        out += '\t';
        appendNumber(out, value);
    }
    if (validated) {
        out += '\t';
        appendNumber(out, image.extent);
        out += '\t';
        out += engine::kindName(image.kind);
        out += '\t';
        appendNumber(out, image.headerSize);
    }
    if (saved != nullptr) {
        out += '\t';
        out += *saved;
    }
    out += '\n';
}

void appendJsonLine(std::string& out, const ImageSummary& image, const std::string& source,
                    const std::string* saved) {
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
    if (saved != nullptr) line["saved"] = *saved;
    // A file name need not be UTF-8; its stray bytes become U+FFFD rather than stopping the run.
    out += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += '\n';
}

}  // namespace

ImageSummary summaryOf(const engine::FoundImage& image) {
    return {image.candidate,  image.size,  image.kind,   image.extent,
            image.headerSize, image.width, image.height, image.bitCount};
}

void appendListingLine(std::string& out, const ListingStyle& style, const ImageSummary& image,
                       const std::string& source, const std::string* saved) {
    if (style.format == ListingFormat::JsonLines) {
        appendJsonLine(out, image, source, saved);
    } else {
        appendTabLine(out, style, image, source, saved);
    }
}

}  // namespace frontend
