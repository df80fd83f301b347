// Extents and made headers. Every extent is cut at the source's end, so a work file never holds
// a byte the source does not have, and a made header's bfSize is always the file's length.
#include "engine/image_layout.h"

#include <algorithm>

#include "engine/dib_layout.h"
#include "engine/icon_file.h"
#include "engine/image_extraction.h"
#include "engine/resources/icon_group.h"
#include "engine/stored_icon_file.h"

namespace engine {
namespace {

// A made file header and an ICO directory entry count the file's bytes in 32 bits.
constexpr std::int64_t kLargestStatedSize = 0xFFFFFFFF;
constexpr const char* kTooLargeToState =
    "the picture's file would be 4 GiB or more, larger than its header can state";

std::int64_t cutAtEnd(Position candidate, std::int64_t extent, std::int64_t sourceLength) {
    return std::clamp<std::int64_t>(extent, 0, std::max<std::int64_t>(sourceLength - (candidate - 1), 0));
}

// Makes the image's stand-alone file from its `extent` bytes at the candidate as its kind's layout
// says; `stored` is its DIB header as it lies, `pixelOffset` where its pixels start in a BMP file.
void layOut(FoundImage& image, const BITMAPINFOHEADER& stored, std::int64_t pixelOffset) {
    image.sourceStart = image.candidate;
    image.sourceBytes = image.extent;
    switch (kindRow(image.kind).layout) {
        case FileLayout::AsItLies:
            break;
        case FileLayout::BehindBmpHeader: {
            BITMAPFILEHEADER h;
            h.bfType = {'B', 'M'};
            h.bfSize = static_cast<std::int32_t>(static_cast<std::int64_t>(kFileHeaderSize) + image.extent);
            h.bfOffBits = static_cast<std::int32_t>(pixelOffset);
            const auto bytes = writeFileHeader(h);
            image.made.assign(bytes.begin(), bytes.end());
            image.fileHeader = h;
            break;
        }
        case FileLayout::BehindIcoDirectory: {
            // The DIB as it lies in the source, with its stored double height and its AND mask, so its
            // transparency survives and nothing is converted.
            const auto header = iconFileHeader(stored, image.height, image.extent);
            image.made.assign(header.begin(), header.end());
            break;
        }
        case FileLayout::BehindGroupDirectory:
            break;  // made from the group's members by iconGroupImage
    }
}

// An image the plain tests accepted: described by its information header, `extent` bytes of the
// source from the candidate, cut at the source's end.
FoundImage plainImage(Position candidate, ImageKind kind, std::int64_t size, std::int64_t extent,
                      const BITMAPINFOHEADER& info, std::int64_t sourceLength) {
    FoundImage image;
    image.candidate = candidate;
    image.size = size;
    image.kind = kind;
    image.extent = cutAtEnd(candidate, extent, sourceLength);
    image.headerSize = info.biSize;
    image.width = info.biWidth;
    image.height = info.biHeight;
    image.bitCount = info.biBitCount;
    image.compression = info.biCompression;
    image.header = info;
    return image;
}

// The information header a viewer sizes itself from for a validated image: the header's fields
// (a 12-byte core header widened), with an icon's real height and colour size.
BITMAPINFOHEADER viewedInfoHeader(const FoundImage& image,
                                  std::span<const std::uint8_t, kInfoHeaderSize> dibBytes) {
    BITMAPINFOHEADER h;
    if (image.headerSize == dib::kCoreHeader) {
        // A core header has no more fields than the rule has already read.
        h.biSize = image.headerSize;
        h.biWidth = image.width;
        h.biHeight = image.height;
        h.biPlanes = 1;
        h.biBitCount = image.bitCount;
        return h;
    }
    h = readInfoHeader(dibBytes);
    h.biHeight = image.height;
    return h;
}

// Gives a picture that has no DIB header of its own (a PNG, an icon file) its size and the
// information header the viewer sizes itself from.
void describeBySize(FoundImage& image, std::int32_t width, std::int32_t height, std::int16_t bitCount) {
    image.width = width;
    image.height = height;
    image.bitCount = bitCount;
    image.header.biSize = static_cast<std::int32_t>(kInfoHeaderSize);
    image.header.biWidth = width;
    image.header.biHeight = height;
    image.header.biPlanes = 1;
    image.header.biBitCount = bitCount;
}

}  // namespace

FoundImage plainFileImage(Position candidate, const BITMAPFILEHEADER& file, const BITMAPINFOHEADER& info,
                          std::int64_t sourceLength) {
    FoundImage image = plainImage(candidate, ImageKind::File, file.bfSize, file.bfSize, info, sourceLength);
    layOut(image, info, file.bfOffBits);
    image.fileHeader = file;
    return image;
}

FoundImage plainInfoImage(Position candidate, const BITMAPINFOHEADER& info, std::int64_t sourceLength) {
    const BITMAPFILEHEADER made = makeFileHeader(info);
    const std::int64_t extent = static_cast<std::int64_t>(made.bfOffBits) -
                                static_cast<std::int64_t>(kFileHeaderSize) + info.biSizeImage;
    FoundImage image = plainImage(candidate, ImageKind::Bitmap, info.biSizeImage, extent, info, sourceLength);
    layOut(image, info, made.bfOffBits);
    return image;
}

FoundImage pngImage(Position candidate, const ValidatedPng& png) {
    FoundImage image;
    image.candidate = candidate;
    image.size = png.extent;
    image.kind = ImageKind::Png;
    image.extent = png.extent;
    // The viewer sizes a PNG like any picture of its width and height; no header size is listed.
    describeBySize(image, png.width, png.height, png.bitCount);
    layOut(image, image.header, 0);
    return image;
}

FoundImage validatedImage(Position candidate, const ValidatedImage& rule,
                          std::span<const std::uint8_t, kInfoHeaderSize> dib) {
    FoundImage image;
    image.candidate = candidate;
    image.size = rule.sizeField;
    image.kind = rule.kind;
    image.extent = rule.extent;
    image.headerSize = rule.headerSize;
    image.width = rule.width;
    image.height = rule.kind == ImageKind::Icon ? rule.storedHeight / 2 : rule.storedHeight;
    image.bitCount = rule.bitCount;
    image.compression = rule.compression;
    image.header = viewedInfoHeader(image, dib);
    layOut(image, readInfoHeader(dib), static_cast<std::int64_t>(kFileHeaderSize) + rule.pixelOffset);
    // A made header whose size field would wrap would describe some other file: a BMP header counts
    // the whole file, an ICO entry the DIB.
    const std::int64_t stated =
        kindRow(rule.kind).layout == FileLayout::BehindBmpHeader ? image.fileLength() : rule.extent;
    if (!image.made.empty() && stated > kLargestStatedSize) image.unwritable = kTooLargeToState;
    return image;
}

FoundImage iconGroupImage(const IconGroup& group) {
    const IconGroupMember& largest = group.members[group.largest];
    FoundImage image;
    image.candidate = group.directory->offset + 1;
    image.kind = group.cursor ? ImageKind::CursorGroup : ImageKind::IconGroup;
    image.extent = group.directory->size;
    image.size = iconGroupFileLength(group);
    image.members = static_cast<std::int32_t>(group.members.size());
    // The viewer sizes itself from the largest member, the picture it shows.
    describeBySize(image, largest.width, largest.height, largest.bitCount);
    image.made = iconGroupFileHeader(group);
    image.sourceStart = group.members.front().offset + 1;
    image.sourceBytes = group.members.front().bytes;
    for (std::size_t i = 1; i < group.members.size(); ++i)
        image.morePieces.push_back({group.members[i].offset + 1, group.members[i].bytes});
    return image;
}

FoundImage storedIconFileImage(const StoredIconFile& file) {
    FoundImage image;
    image.candidate = file.offset + 1;
    image.kind = file.cursor ? ImageKind::CursorFile : ImageKind::IconFile;
    image.extent = file.extent;
    image.size = file.extent;
    image.members = file.members;
    describeBySize(image, file.width, file.height, file.bitCount);
    layOut(image, image.header, 0);
    return image;
}

}  // namespace engine
