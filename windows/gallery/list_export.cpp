// The list's format, its lines and its file.
#include "windows/gallery/list_export.h"

#include <algorithm>
#include <cctype>

#include "frontend/picture_digest.h"
#include "platform/binary_file.h"
#include "platform/file_services.h"

namespace gallery {
namespace {

bool endsWith(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(ending.rbegin(), ending.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

frontend::ListingFormat listingFormatFor(const std::string& path) {
    for (const char* ending : {".jsonl", ".ndjson", ".json"}) {
        if (endsWith(path, ending)) return frontend::ListingFormat::JsonLines;
    }
    return frontend::ListingFormat::Tabs;
}

frontend::ListingStyle listingStyleFor(engine::Validation validation, frontend::ListingFormat format) {
    // As imsift-scan lists one source: no source column.
    return {format,
            validation == engine::Validation::On ? frontend::Columns::Validated : frontend::Columns::Plain,
            frontend::SourceColumn::Hidden};
}

std::string listingText(std::span<const engine::FoundImage* const> images,
                        const frontend::ListingStyle& style, const std::string& sourcePath) {
    std::string text;
    // JSON lines carry each picture's digest, as imsift-scan's do: its bytes are read again.
    platform::BinaryFile source;
    if (style.takesDigests() && !images.empty()) source = platform::BinaryFile::openForReading(sourcePath);
    for (const engine::FoundImage* image : images) {
        frontend::ImageSummary summary = frontend::summaryOf(*image);
        if (source.isOpen()) summary.digest = frontend::pictureDigest(source, *image);
        frontend::appendListingLine(text, style, summary, sourcePath, nullptr);
    }
    return text;
}

void writeListing(const std::string& path, const std::string& text) {
    platform::writeWholeFile(path, platform::Overwrite::Replace, [&](platform::BinaryFile& file) {
        if (!text.empty()) {
            file.writeAt(1, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        }
    });
}

}  // namespace gallery
