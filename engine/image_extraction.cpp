// Both extractions are one copy loop: they differ only in the header written first and in the
// size that sets the number of strides.
#include "engine/image_extraction.h"

#include <array>
#include <optional>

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
    if (info.biCompression == kCompressionBitfields && (info.biBitCount == 16 || info.biBitCount == 32))
        return 12;
    if (info.biCompression == kCompressionAlphaBitfields) return 16;
    return 0;
}

// Copies `strides` strides and the final transfer from `candidate` onward behind an optional
// made file header, then shows the work file.
void copyImage(SearchState& state, SearchHost& host, Position candidate,
               const std::optional<BITMAPFILEHEADER>& made, std::int64_t strides) {
    ClearWorkFile(state);
    if (state.WorkPath.empty()) {
        throw platform::FileError(platform::FileOp::Create, kWorkFileName,
                                  "No private folder for the work file");
    }
    state.WorkFileNo = platform::createInWorkDirectory(kWorkFileName);
    Position out = 1;
    Position source = candidate;
    if (made) {
        state.FileHeader = *made;
        state.WorkFileNo.writeAt(out, writeFileHeader(state.FileHeader));
        out += static_cast<Position>(kFileHeaderSize);
    }
    std::array<std::uint8_t, kCopyTransfer> copyBuffer{};
    // The strides, then the final transfer; past the source's end only the bytes that exist move.
    for (std::int64_t pass = 0; pass <= strides; ++pass) {
        const std::size_t got = state.SourceFileNo.readAt(source, copyBuffer);
        state.WorkFileNo.writeAt(out, std::span(copyBuffer).first(got));
        if (got < copyBuffer.size()) break;
        source += kCopyStride;
        out += kCopyStride;
        if (pass < strides) host.Yield();
    }
    state.WorkFileNo.close();
    host.ShowBMP();
}

}  // namespace

BITMAPFILEHEADER makeFileHeader(const BITMAPINFOHEADER& info) {
    BITMAPFILEHEADER h;
    h.bfType = {'B', 'M'};
    h.bfSize = 0;
    h.bfReserved1 = 0;
    h.bfReserved2 = 0;
    h.bfOffBits = static_cast<std::int32_t>(kFileHeaderSize + kInfoHeaderSize + 4 * colourTableEntries(info) +
                                            maskBytes(info));
    return h;
}

std::int64_t strideCount(std::int64_t imageSize, std::int64_t extent) {
    std::int64_t n = imageSize / kCopyStride;
    while (n * kCopyStride + kCopyTransfer < extent) ++n;
    return n;
}

void ExtractByFileHeader(SearchState& state, SearchHost& host, Position candidate) {
    const std::int64_t size = state.FileHeader.bfSize;
    copyImage(state, host, candidate, std::nullopt, strideCount(size, size));
}

void ExtractByInfoHeader(SearchState& state, SearchHost& host, Position candidate) {
    const BITMAPFILEHEADER made = makeFileHeader(state.InfoHeader);
    const std::int64_t extent =
        (static_cast<std::int64_t>(made.bfOffBits) - static_cast<std::int64_t>(kFileHeaderSize)) +
        state.InfoHeader.biSizeImage;
    copyImage(state, host, candidate, made, strideCount(state.InfoHeader.biSizeImage, extent));
}

}  // namespace engine
