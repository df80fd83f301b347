// Copying an accepted image from the source into the work file in strides, then showing it.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/found_image.h"
#include "engine/search_state.h"
#include "engine/work_file_host.h"

namespace engine {

// The work file is written in strides of this many bytes, each transfer one byte longer, so
// consecutive transfers overlap by one; the host's windows run between them.
inline constexpr std::int64_t kCopyStride = 4000;

// Both extractions of the plain flow, by the image's own file header and behind one made from its
// information header, in one copy: the image's made bytes (none for a file), then its bytes of the
// source in strides that let the host's windows run; then the host shows it. The source must be open
// in state.SourceFileNo. Throws platform::FileError, or SearchStopped when the host asks to stop.
void extractToWorkFile(SearchState& state, WorkFileHost& host, const FoundImage& image);

// Writes `image` from `source` into a fresh work file (state.WorkPath, emptied first by
// ClearWorkFile): its made bytes, then its bytes of the source in transfers of kCopyStride + 1 bytes
// that advance by kCopyStride, calling `afterStride` (when given) after each full stride but the last.
// Only the last transfer is cut at the image's end. Throws platform::FileError.
void writeWorkFile(SearchState& state, platform::BinaryFile& source, const FoundImage& image,
                   const std::function<void()>& afterStride);
// The same for a window that keeps no program state (a gallery's viewer): the work file at
// workFilePath(), its strides without pauses. Throws platform::FileError.
void writeWorkFile(platform::BinaryFile& source, const FoundImage& image);

// The file header made for an image known only by its information header: pixels after the
// headers, the colour table and any colour masks; size left 0.
BITMAPFILEHEADER makeFileHeader(const BITMAPINFOHEADER& info);

// How many strides come before the final transfer: `imageSize` div `stride`, raised until the
// final transfer reaches `extent`, the bytes to copy from the image's first source byte.
std::int64_t strideCount(std::int64_t imageSize, std::int64_t extent, std::int64_t stride = kCopyStride);

}  // namespace engine
