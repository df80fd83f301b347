// An image's stand-alone file, from the open source into a sink: a saved file, a file of --out, a
// thumbnail's bytes in memory. The work file's strided copy is the plain flow's own (image_extraction).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/found_image.h"
#include "engine/image_sink.h"
#include "platform/binary_file.h"

namespace engine {

// Writes `image` as a stand-alone file into `target` from its first byte: the made bytes, then the
// image's bytes of `source`, then its further runs (an icon group's members after the first). An image whose
// stand-alone file cannot be made (FoundImage::unwritable) is refused with a FileError (FileOp::Write) naming
// the target. A source that gives fewer bytes than the image needs has changed since its length was taken:
// throws platform::FileError (FileOp::Changed).
void writeImage(platform::BinaryFile& source, const FoundImage& image, ImageSink& target);

// The image's whole stand-alone file in memory, read from `source` (a thumbnail's bytes).
std::vector<std::uint8_t> imageBytes(platform::BinaryFile& source, const FoundImage& image);

// Writes the source's `run` into `target` from `at`, in pieces of its own. Throws as writeImage does.
void copySourceRun(platform::BinaryFile& source, const SourcePiece& run, ImageSink& target,
                   platform::Position at);

// Fills `piece` with the source's bytes from `from`, all of which the source must still have:
// else it has changed, and platform::FileError (FileOp::Changed) is thrown.
void readImagePiece(platform::BinaryFile& source, platform::Position from, std::span<std::uint8_t> piece);

}  // namespace engine
