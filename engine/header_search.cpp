// One search algorithm for both methods. The method table holds everything in which the two
// differ; the loop tests a position only where its trigger byte stands, found with memchr.
#include "engine/header_search.h"

#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "engine/image_extraction.h"
#include "engine/search_messages.h"
#include "engine/work_file.h"

namespace engine {
namespace {

struct MethodRow {
    std::uint8_t trigger;
    std::int64_t stride;
    std::size_t headerSize;
    // Takes the method's header from `bytes` into the state; the image size when it is accepted.
    std::optional<std::int64_t> (*accept)(SearchState& state, std::span<const std::uint8_t> bytes);
    bool readsInfoHeaderAfter;
    void (*extract)(SearchState& state, SearchHost& host, Position candidate);
    const char* startMessage;
    const char* afterImageMessage;
};

std::optional<std::int64_t> acceptFileHeader(SearchState& state, std::span<const std::uint8_t> bytes) {
    state.FileHeader = readFileHeader(bytes.first<kFileHeaderSize>());
    const BITMAPFILEHEADER& h = state.FileHeader;
    if (h.bfType[0] == 'B' && h.bfType[1] == 'M' && h.bfSize < state.SourceLength && h.bfSize > 1) return h.bfSize;
    return std::nullopt;
}

std::optional<std::int64_t> acceptInfoHeader(SearchState& state, std::span<const std::uint8_t> bytes) {
    state.InfoHeader = readInfoHeader(bytes.first<kInfoHeaderSize>());
    const BITMAPINFOHEADER& h = state.InfoHeader;
    if (h.biSize == static_cast<std::int32_t>(kInfoHeaderSize) && h.biSizeImage < state.SourceLength &&
        h.biSizeImage > 1) {
        return h.biSizeImage;
    }
    return std::nullopt;
}

const MethodRow& methodRow(SearchMethod method) {
    static const MethodRow fileHeader{0x42, 32000, kFileHeaderSize, acceptFileHeader, true, ExtractByFileHeader,
                                      "ファイルヘッダ処理を開始", "ファイルヘッダ処理中"};
    static const MethodRow infoHeader{0x28, 4096, kInfoHeaderSize, acceptInfoHeader, false, ExtractByInfoHeader,
                                      "インフォヘッダ処理を開始", "インフォヘッダ処理中"};
    return method == SearchMethod::FileHeader ? fileHeader : infoHeader;
}

// Closes the source however the search ends.
struct SourceCloser {
    SearchState& state;
    ~SourceCloser() { state.SourceFileNo = platform::BinaryFile{}; }
};

void testCandidate(const MethodRow& row, SearchState& state, SearchHost& host, std::span<const std::uint8_t> block,
                   std::size_t index) {
    const Position candidate = state.ScanPos + static_cast<Position>(index);
    std::array<std::uint8_t, kInfoHeaderSize> header{};
    const auto bytes = std::span(header).first(row.headerSize);
    if (index + row.headerSize <= block.size()) {
        std::memcpy(bytes.data(), block.data() + index, row.headerSize);
    } else {
        state.SourceFileNo.readZeroFilled(candidate, bytes);
    }
    const std::optional<std::int64_t> size = row.accept(state, bytes);
    if (!size) return;
    if (row.readsInfoHeaderAfter) {
        std::array<std::uint8_t, kInfoHeaderSize> info{};
        state.SourceFileNo.readZeroFilled(candidate + static_cast<Position>(kFileHeaderSize), info);
        state.InfoHeader = readInfoHeader(info);
    }
    host.setMessage(foundMessage(*size, candidate));
    host.imageFound(candidate, *size);
    if (host.extractsImages()) row.extract(state, host, candidate);
    host.setMessage(row.afterImageMessage);
    host.Yield();
}

}  // namespace

std::optional<platform::FileError> runSearch(SearchMethod method, SearchState& state, SearchHost& host) {
    const MethodRow& row = methodRow(method);
    host.setMessage(row.startMessage);
    SourceCloser closer{state};
    try {
        state.SourceFileNo = platform::BinaryFile::openForReading(state.SourcePath);
        state.ScanPos = 1;
        // Index 0 is the byte at ScanPos, already tested as the last index of the block before.
        std::vector<std::uint8_t> block(static_cast<std::size_t>(row.stride) + 1);
        while (state.ScanPos < state.SourceLength) {
            state.SourceFileNo.readZeroFilled(state.ScanPos, block);
            const std::uint8_t* const base = block.data();
            const std::uint8_t* const end = base + block.size();
            for (const std::uint8_t* p = base + 1;
                 p < end && (p = static_cast<const std::uint8_t*>(std::memchr(p, row.trigger, end - p))); ++p) {
                testCandidate(row, state, host, block, static_cast<std::size_t>(p - base));
            }
            state.ScanPos += row.stride;
            if (state.ScanPos > state.SourceLength) state.ScanPos = state.SourceLength;
            host.setProgress(static_cast<double>(state.ScanPos) / static_cast<double>(state.SourceLength) * 100.0);
            host.Yield();
        }
        host.setMessage(kSearchFinished);
        return std::nullopt;
    } catch (const platform::FileError& error) {
        // Nothing half-copied may stay behind as if it were an image.
        state.SourceFileNo = platform::BinaryFile{};
        state.WorkFileNo = platform::BinaryFile{};
        ClearWorkFile(state);
        host.setMessage(fileFailureMessage(error));
        return error;
    }
}

std::optional<platform::FileError> SearchFileHeader(SearchState& state, SearchHost& host) {
    return runSearch(SearchMethod::FileHeader, state, host);
}

std::optional<platform::FileError> SearchInfoHeader(SearchState& state, SearchHost& host) {
    return runSearch(SearchMethod::InfoHeader, state, host);
}

}  // namespace engine
