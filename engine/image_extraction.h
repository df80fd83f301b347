// Copying an accepted image from the source into the work file, then showing it, and writing an
// image's stand-alone file into any other sink.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/found_image.h"
#include "engine/image_sink.h"
#include "engine/search_state.h"
#include "engine/work_file_host.h"

namespace engine {

inline constexpr std::int64_t kCopyStride = 4000;

// Each transfer moves one byte more than a stride, so consecutive transfers overlap by one.
inline constexpr std::int64_t kCopyTransfer = kCopyStride + 1;

// Both extractions of the plain flow, by the image's own file header and behind one made from its
// information header, in one copy: the image's made bytes (none for a file), then its bytes of the
// source in strides that let the host's windows run; then the host shows it. The source must be open
// in state.SourceFileNo. Throws platform::FileError, or SearchStopped when the host asks to stop.
void extractToWorkFile(SearchState& state, WorkFileHost& host, const FoundImage& image);

// Writes `image` as a stand-alone file into `target` from its first byte: the made bytes, then
// the image's bytes of `source` moved in transfers of stride + 1 bytes that advance by `stride`,
// calling `afterStride` (when given) after each full stride but the last. A source that gives fewer bytes
// than the image needs has changed since its length was taken: throws platform::FileError (FileOp::Changed).
void writeImage(platform::BinaryFile& source, const FoundImage& image, ImageSink& target, std::int64_t stride,
                const std::function<void()>& afterStride);

// The same into a file, from its first byte: a saved file. An image whose stand-alone file cannot
// be made (FoundImage::unwritable) is refused with a FileError (FileOp::Write) naming `target`.
void writeImage(platform::BinaryFile& source, const FoundImage& image, platform::BinaryFile& target,
                std::int64_t stride, const std::function<void()>& afterStride);

// Writes `image` from `source` into a fresh work file (state.WorkPath, emptied first by
// ClearWorkFile) in strides, calling `afterStride` between them. Throws platform::FileError.
void writeWorkFile(SearchState& state, platform::BinaryFile& source, const FoundImage& image,
                   const std::function<void()>& afterStride);

// The image's whole stand-alone file in memory, read from `source` (a thumbnail's bytes).
std::vector<std::uint8_t> imageBytes(platform::BinaryFile& source, const FoundImage& image);

// The file header made for an image known only by its information header: pixels after the
// headers, the colour table and any colour masks; size left 0.
BITMAPFILEHEADER makeFileHeader(const BITMAPINFOHEADER& info);

// How many strides come before the final transfer: `imageSize` div `stride`, raised until the
// final transfer reaches `extent`, the bytes to copy from the image's first source byte.
std::int64_t strideCount(std::int64_t imageSize, std::int64_t extent, std::int64_t stride = kCopyStride);

}  // namespace engine
