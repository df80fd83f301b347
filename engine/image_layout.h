// How an accepted header becomes a FoundImage: its extent in the source and the bytes that make
// it a stand-alone file (BMP, or ICO for an icon), for the plain tests and for the header rule.
#pragma once

#include <cstdint>
#include <span>

#include "engine/bitmap_records.h"
#include "engine/found_image.h"
#include "engine/header_rule.h"
#include "engine/png_rule.h"

namespace engine {

// An image accepted by its file header at `candidate`: its bfSize bytes, cut at the source's end.
FoundImage plainFileImage(Position candidate, const BITMAPFILEHEADER& file, const BITMAPINFOHEADER& info,
                          std::int64_t sourceLength);

// An image accepted by its information header at `candidate`: a made file header, then the
// header, colour table and biSizeImage pixel bytes, cut at the source's end.
FoundImage plainInfoImage(Position candidate, const BITMAPINFOHEADER& info, std::int64_t sourceLength);

// An image that passed the header rule at `candidate` ("BM" for a file, the DIB header
// otherwise); `dib` holds the first 40 bytes of its DIB header as they lie in the source.
FoundImage validatedImage(Position candidate, const ValidatedImage& rule,
                          std::span<const std::uint8_t, kInfoHeaderSize> dib);

// A picture that passed the PNG rule at `candidate`: its bytes as they lie, nothing made, and
// an information header of IHDR's width and height for the viewer to size itself from.
FoundImage pngImage(Position candidate, const ValidatedPng& png);

struct IconGroup;
struct StoredIconFile;

// A program's icon or cursor group at its directory's place, its file made of a directory and
// every member's bytes in the group's order; sized as its largest member.
FoundImage iconGroupImage(const IconGroup& group);

// An icon or cursor file kept whole in the source: its bytes as they lie; sized as its largest
// member.
FoundImage storedIconFileImage(const StoredIconFile& file);

}  // namespace engine
