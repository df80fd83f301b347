// Both extractions are one copy: the image's made bytes, then its bytes of the source in strides.
// They differ only in whether a header was made, which the FoundImage already holds.
#include "engine/image_extraction.h"

#include <algorithm>
#include <vector>

#include "engine/dib_layout.h"
#include "engine/image_bytes.h"
#include "engine/work_file.h"
#include "platform/work_directory.h"

namespace engine {
namespace {

std::int64_t colourTableEntries(const BITMAPINFOHEADER& info) {
    const int bits = info.biBitCount;
    const auto colours = static_cast<std::uint32_t>(info.biClrUsed);
    if (bits == 1 || bits == 2 || bits == 4 || bits == 8) {
        const std::uint32_t most = 1u << bits;
        return colours >= 1 && colours <= most ? colours : most;
    }
    return colours >= 1 && colours <= 256 ? colours : 0;
}

std::int64_t maskBytes(const BITMAPINFOHEADER& info) {
    const auto compression = static_cast<std::uint32_t>(info.biCompression);
    if (compression == dib::kCompBitfields && (info.biBitCount == 16 || info.biBitCount == 32))
        return 3 * dib::kMaskBytes;
    if (compression == dib::kCompAlphaBitfields) return 4 * dib::kMaskBytes;
    return 0;
}

// The work file's bytes of `image` into `work`, fresh and open, in the strides writeWorkFile describes.
void copyToWorkFile(platform::BinaryFile& work, platform::BinaryFile& source, const FoundImage& image,
                    const std::function<void()>& afterStride) {
    // The work file is only what the viewer decodes, and a picture of 4 GiB is too large for it to
    // show: it is written whatever its made header can state.
    Position out = 1;
    if (!image.made.empty()) {
        work.writeAt(out, image.made);
        out += static_cast<Position>(image.made.size());
    }
    const std::int64_t strides = strideCount(std::max<std::int64_t>(image.size, 0), image.sourceBytes);
    // No larger than the image: a transfer costs nothing past the image's end.
    std::vector<std::uint8_t> copyBuffer(
        static_cast<std::size_t>(std::clamp<std::int64_t>(image.sourceBytes, 0, kCopyStride + 1)));
    Position from = image.sourceStart;
    // The strides keep their pauses; only the last transfer is cut at the image's end.
    for (std::int64_t pass = 0; pass <= strides; ++pass) {
        const std::int64_t left = image.sourceBytes - (from - image.sourceStart);
        // A size that promised more than the source holds leaves nothing to pause for.
        if (left <= 0 && pass > 0) break;
        const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(left, 0, kCopyStride + 1));
        if (count > 0) {
            const auto piece = std::span(copyBuffer).first(count);
            readImagePiece(source, from, piece);
            work.writeAt(out, piece);
        }
        from += kCopyStride;
        out += kCopyStride;
        if (pass < strides && afterStride) afterStride();
    }
    // A file made of several runs (an icon group) has its further members behind the first.
    FileSink sink(work);
    out = 1 + static_cast<Position>(image.made.size()) + image.sourceBytes;
    for (const SourcePiece& piece : image.morePieces) {
        copySourceRun(source, piece, sink, out);
        out += piece.bytes;
    }
}

[[noreturn]] void noPrivateFolder() {
    throw platform::FileError(platform::FileOp::Create, kWorkFileName, "No private folder for the work file");
}

}  // namespace

void writeWorkFile(SearchState& state, platform::BinaryFile& source, const FoundImage& image,
                   const std::function<void()>& afterStride) {
    ClearWorkFile(state);
    if (state.WorkPath.empty()) noPrivateFolder();
    state.WorkFileNo = platform::createInWorkDirectory(kWorkFileName);
    copyToWorkFile(state.WorkFileNo, source, image, afterStride);
    state.WorkFileNo.close();
}

void writeWorkFile(platform::BinaryFile& source, const FoundImage& image) {
    if (clearWorkFile().empty()) noPrivateFolder();
    platform::BinaryFile work = platform::createInWorkDirectory(kWorkFileName);
    copyToWorkFile(work, source, image, {});
    work.close();
}

BITMAPFILEHEADER makeFileHeader(const BITMAPINFOHEADER& info) {
    BITMAPFILEHEADER h;
    h.bfType = {'B', 'M'};
    h.bfSize = 0;
    h.bfReserved1 = 0;
    h.bfReserved2 = 0;
    h.bfOffBits = static_cast<std::int32_t>(kFileHeaderSize + kInfoHeaderSize +
                                            dib::kPaletteEntry * colourTableEntries(info) + maskBytes(info));
    return h;
}

std::int64_t strideCount(std::int64_t imageSize, std::int64_t extent, std::int64_t stride) {
    const std::int64_t n = imageSize / stride;
    // The least n with n * stride + stride + 1 >= extent.
    const std::int64_t beyond = extent - (stride + 1);
    const std::int64_t needed = beyond > 0 ? (beyond + stride - 1) / stride : 0;
    return std::max(n, needed);
}

void extractToWorkFile(SearchState& state, WorkFileHost& host, const FoundImage& image) {
    writeWorkFile(state, state.SourceFileNo, image, [&host] {
        host.Yield();
        if (host.stopRequested()) throw SearchStopped{};
    });
    if (host.stopRequested()) throw SearchStopped{};
    host.ShowBMP(image);
}

}  // namespace engine
