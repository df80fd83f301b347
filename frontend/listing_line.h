// One line of imsift-scan's listing for one image: tab-separated columns like a table, or one
// JSON object (JSON Lines) with every field by name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/found_image.h"

namespace frontend {

enum class ListingFormat { Tabs, JsonLines };

// What a line tells of an image; a FoundImage without the bytes that make it.
struct ImageSummary {
    engine::Position candidate = 0;
    std::int64_t size = 0;
    engine::ImageKind kind = engine::ImageKind::File;
    std::int64_t extent = 0;
    std::int32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int16_t bitCount = 0;
    std::shared_ptr<const engine::ResourceRef> resource;
    std::int32_t members = 0;  // of a group or a stored icon file
    std::string digest;        // SHA-256 of the made bytes, hex; empty when not taken
};

// Plain: position, size, width, height, bitcount. Validated: offset in place of position, then
// extent, kind and header as well.
enum class Columns { Plain, Validated };
// Whether each tab-separated line starts with the source's name, as grep does for several files.
enum class SourceColumn { Hidden, Shown };

// Whether each tab-separated line ends with the image's resource: type, name and language ("-" for
// a picture that is no resource's data). JSON lines always name it.
enum class ResourceColumns { Hidden, Shown };

// Whether a picture whose made bytes were already listed for the same source is listed again.
enum class Repeats { Listed, Hidden };
// Whether the pictures that are members of a program's icon or cursor groups are listed one by
// one, or only within their groups.
enum class GroupMembers { Listed, Hidden };

struct ListingStyle {
    ListingFormat format = ListingFormat::Tabs;
    Columns columns = Columns::Plain;
    SourceColumn source = SourceColumn::Hidden;
    ResourceColumns resources = ResourceColumns::Hidden;
    Repeats repeats = Repeats::Listed;
    GroupMembers members = GroupMembers::Listed;

    // Whether each picture's digest is taken: JSON lines carry it, and repeats are told by it.
    bool takesDigests() const { return format == ListingFormat::JsonLines || repeats == Repeats::Hidden; }
};

// The summary of `image`.
ImageSummary summaryOf(const engine::FoundImage& image);

// Appends the line for `image` from `source` to `out`, newline included; `saved` is the path it
// was written to under --out, or null.
void appendListingLine(std::string& out, const ListingStyle& style, const ImageSummary& image,
                       const std::string& source, const std::string* saved);

}  // namespace frontend
