// The list's format, its lines and its file.
#include "windows/gallery/list_export.h"

#include <algorithm>
#include <cctype>

#include "frontend/picture_digest.h"
#include "platform/binary_file.h"
#include "platform/file_services.h"

namespace gallery {
namespace {

// Chooses a listing's format from its file name, builds the whole text in memory and then writes
// it out. The style from listingStyleFor decides in the longer listingText whether the sources are
// opened at all, and writeListing sees only the finished text. Endings are compared from the last
// character back without regard to case, so "A.JSON" ends with ".json".
bool endsWith(const std::string& text, const std::string& ending) {
    // Without this check the comparison would run past the start of a shorter text.
    if (text.size() < ending.size()) return false;
    return std::equal(ending.rbegin(), ending.rend(), text.rbegin(), [](char a, char b) {
        // The casts keep bytes above 127, as in UTF-8 paths, from reaching tolower as negative
        // values, which it doesn't allow.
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

frontend::ListingStyle listingStyleFor(engine::Validation validation, frontend::ListingFormat format,
                                       frontend::SourceColumn source) {
    return {format,
            validation == engine::Validation::On ? frontend::Columns::Validated : frontend::Columns::Plain,
            source};
}

std::string listingText(std::span<const engine::FoundImage* const> images,
                        const frontend::ListingStyle& style, const std::string& sourcePath) {
    return listingText(images, style,
                       [&](const engine::FoundImage&) -> const std::string& { return sourcePath; });
}

std::string listingText(std::span<const engine::FoundImage* const> images,
                        const frontend::ListingStyle& style,
                        const std::function<const std::string&(const engine::FoundImage&)>& sourceOf) {
    std::string text;
    // JSON lines carry each picture's digest, as imsift-scan's do: its bytes are read again, each source
    // opened once for the images of it that follow.
    platform::BinaryFile source;
    // Points at the string sourceOf returned for the open source, so that string must outlive the
    // next turns of the loop. Paths are compared by their text, and only with the last one opened:
    // images from A, A, B, A open three times, so grouping them by source saves work.
    const std::string* openPath = nullptr;
    for (const engine::FoundImage* image : images) {
        const std::string& path = sourceOf(*image);
        frontend::ImageSummary summary = frontend::summaryOf(*image);
        if (style.takesDigests()) {
            if (openPath == nullptr || *openPath != path) {
                source = platform::BinaryFile::openForReading(path);
                openPath = &path;
            }
            summary.digest = frontend::pictureDigest(source, *image);
        }
        frontend::appendListingLine(text, style, summary, path, nullptr);
    }
    return text;
}

void writeListing(const std::string& path, const std::string& text) {
    platform::writeWholeFile(path, platform::Overwrite::Replace, [&](platform::BinaryFile& file) {
        // A list without images gives an empty text, and then nothing is written into the file.
        if (!text.empty()) {
            file.writeAt(1, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        }
    });
}

}  // namespace gallery
