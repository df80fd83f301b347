// What the search knows of one accepted image: where it lies in the source, what kind it is,
// and which bytes make it a stand-alone file. Front ends only choose where those bytes go.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/bitmap_records.h"
#include "engine/image_kinds.h"
#include "engine/resources/resource_map.h"
#include "platform/binary_file.h"

namespace engine {

using platform::Position;

// A run of the source's bytes, `bytes` long from 1-based `start`.
struct SourcePiece {
    Position start = 0;
    std::int64_t bytes = 0;
};

struct FoundImage {
    Position candidate = 0;  // 1-based position of the header the method found
    std::int64_t size = 0;   // the size the found message shows: bfSize or biSizeImage
    ImageKind kind = ImageKind::File;
    std::int64_t extent = 0;      // bytes of the source the image takes from `candidate`, cut at its end
    std::int32_t headerSize = 0;  // biSize of its DIB header
    std::int32_t width = 0;
    std::int32_t height = 0;  // the picture's height: half the stored one for an icon; sign kept
    std::int16_t bitCount = 0;
    std::int32_t compression = 0;
    // The information header a viewer sizes itself from: the header as read (a core header
    // widened), with an icon's real height.
    BITMAPINFOHEADER header;
    // The BMP file header of the stand-alone file: the image's own (a file), or the one made for
    // it (a bitmap); none for an icon or a PNG.
    std::optional<BITMAPFILEHEADER> fileHeader;
    // The stand-alone file: `made` first (a made file header, or an icon's ICO directory), then
    // `sourceBytes` bytes of the source from `sourceStart`.
    std::vector<std::uint8_t> made;
    Position sourceStart = 0;
    std::int64_t sourceBytes = 0;
    // Further runs of the source that follow, for a file made of several: an icon group's members
    // after the first.
    std::vector<SourcePiece> morePieces;
    // The program resource whose data the image is, when the source is a program that has one there;
    // null otherwise. Shared by the image's copies.
    std::shared_ptr<const ResourceRef> resource;
    // The pictures a group or a stored icon file holds; 0 for a single picture.
    std::int32_t members = 0;
    // Whether the picture is a member of one of the program's icon or cursor groups.
    bool groupMember = false;
    // Why no stand-alone file can be made of it (its made header cannot state its size), or
    // null. Such an image is listed like any other; writeImage refuses to save it.
    const char* unwritable = nullptr;

    // The length of the stand-alone file.
    std::int64_t fileLength() const {
        std::int64_t length = static_cast<std::int64_t>(made.size()) + sourceBytes;
        for (const SourcePiece& piece : morePieces) length += piece.bytes;
        return length;
    }
    // The 0-based byte offset of the candidate, as dd and hexdump count.
    std::int64_t offset() const { return candidate - 1; }
    // The file ending of the stand-alone file, dot included.
    const char* fileEnding() const { return engine::fileEnding(kind); }
};

}  // namespace engine
