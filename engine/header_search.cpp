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
    // A cheap look at the raw bytes that rules out most candidates before the header is decoded.
    bool (*mayAccept)(std::span<const std::uint8_t> bytes);
    // Decodes the method's header into the state.
    void (*store)(SearchState& state, std::span<const std::uint8_t> bytes);
    // The image size when the stored header is accepted.
    std::optional<std::int64_t> (*accept)(const SearchState& state);
    bool readsInfoHeaderAfter;
    void (*extract)(SearchState& state, SearchHost& host, Position candidate);
    const char* startMessage;
    const char* afterImageMessage;
};

bool mayBeFileHeader(std::span<const std::uint8_t> bytes) { return bytes[1] == 'M'; }

void storeFileHeader(SearchState& state, std::span<const std::uint8_t> bytes) {
    state.FileHeader = readFileHeader(bytes.first<kFileHeaderSize>());
}

std::optional<std::int64_t> acceptFileHeader(const SearchState& state) {
    const BITMAPFILEHEADER& h = state.FileHeader;
    if (h.bfType[0] == 'B' && h.bfType[1] == 'M' && h.bfSize < state.SourceLength && h.bfSize > 1)
        return h.bfSize;
    return std::nullopt;
}

bool mayBeInfoHeader(std::span<const std::uint8_t> bytes) {
    return bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
}

void storeInfoHeader(SearchState& state, std::span<const std::uint8_t> bytes) {
    state.InfoHeader = readInfoHeader(bytes.first<kInfoHeaderSize>());
}

std::optional<std::int64_t> acceptInfoHeader(const SearchState& state) {
    const BITMAPINFOHEADER& h = state.InfoHeader;
    if (h.biSize == static_cast<std::int32_t>(kInfoHeaderSize) && h.biSizeImage < state.SourceLength &&
        h.biSizeImage > 1) {
        return h.biSizeImage;
    }
    return std::nullopt;
}

const MethodRow& methodRow(SearchMethod method) {
    static const MethodRow fileHeader{0x42,
                                      32000,
                                      kFileHeaderSize,
                                      mayBeFileHeader,
                                      storeFileHeader,
                                      acceptFileHeader,
                                      true,
                                      ExtractByFileHeader,
                                      "ファイルヘッダ処理を開始",
                                      "ファイルヘッダ処理中"};
    static const MethodRow infoHeader{0x28,
                                      4096,
                                      kInfoHeaderSize,
                                      mayBeInfoHeader,
                                      storeInfoHeader,
                                      acceptInfoHeader,
                                      false,
                                      ExtractByInfoHeader,
                                      "インフォヘッダ処理を開始",
                                      "インフォヘッダ処理中"};
    return method == SearchMethod::FileHeader ? fileHeader : infoHeader;
}

// Closes the source however the search ends.
struct SourceCloser {
    SearchState& state;
    ~SourceCloser() { state.SourceFileNo = platform::BinaryFile{}; }
};

// The header bytes of the last candidate tested. A candidate ruled out by the cheap look is
// decoded only if it stays the last one, so the state ends holding the last header read.
struct LastHeader {
    std::array<std::uint8_t, kInfoHeaderSize> bytes{};
    bool pending = false;
};

// Returns true when the user stopped the search while an image was shown.
bool testCandidate(const MethodRow& row, SearchState& state, SearchHost& host,
                   std::span<const std::uint8_t> block, std::size_t index, LastHeader& last) {
    const Position candidate = state.ScanPos + static_cast<Position>(index);
    const auto bytes = std::span(last.bytes).first(row.headerSize);
    if (index + row.headerSize <= block.size()) {
        std::memcpy(bytes.data(), block.data() + index, row.headerSize);
    } else {
        state.SourceFileNo.readZeroFilled(candidate, bytes);
    }
    last.pending = true;
    if (!row.mayAccept(bytes)) return false;
    row.store(state, bytes);
    last.pending = false;
    const std::optional<std::int64_t> size = row.accept(state);
    if (!size) return false;
    if (row.readsInfoHeaderAfter) {
        std::array<std::uint8_t, kInfoHeaderSize> info{};
        state.SourceFileNo.readZeroFilled(candidate + static_cast<Position>(kFileHeaderSize), info);
        state.InfoHeader = readInfoHeader(info);
    }
    if (host.showsMessages()) host.setMessage(foundMessage(*size, candidate));
    FoundImage image;
    image.candidate = candidate;
    image.size = *size;
    image.kind = row.readsInfoHeaderAfter ? ImageKind::File : ImageKind::Bitmap;
    image.headerSize = state.InfoHeader.biSize;
    image.width = state.InfoHeader.biWidth;
    image.height = state.InfoHeader.biHeight;
    image.bitCount = state.InfoHeader.biBitCount;
    image.compression = state.InfoHeader.biCompression;
    host.imageFound(image);
    if (host.extractsImages()) row.extract(state, host, candidate);
    if (host.stopRequested()) return true;
    host.setMessage(row.afterImageMessage);
    host.Yield();
    return host.stopRequested();
}

// Decodes the last candidate's header if the cheap look left it undecoded.
struct LastHeaderStorer {
    const MethodRow& row;
    SearchState& state;
    LastHeader& last;
    ~LastHeaderStorer() {
        if (last.pending) row.store(state, std::span(last.bytes).first(row.headerSize));
    }
};

// Ends a search the user stopped: the source closes on return, and the work file is left empty.
std::optional<platform::FileError> stopSearch(SearchState& state, SearchHost& host) {
    state.SourceFileNo = platform::BinaryFile{};
    ClearWorkFile(state);
    host.setMessage(kSearchStopped);
    return std::nullopt;
}

}  // namespace

std::optional<platform::FileError> runSearch(SearchMethod method, SearchState& state, SearchHost& host) {
    return runSearch(SearchOptions{method, Validation::Off, std::nullopt}, state, host);
}

std::optional<platform::FileError> runSearch(const SearchOptions& options, SearchState& state,
                                             SearchHost& host) {
    const MethodRow& row = methodRow(options.method);
    host.setMessage(row.startMessage);
    SourceCloser closer{state};
    LastHeader last;
    LastHeaderStorer storer{row, state, last};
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
                 p < end && (p = static_cast<const std::uint8_t*>(std::memchr(p, row.trigger, end - p)));
                 ++p) {
                if (testCandidate(row, state, host, block, static_cast<std::size_t>(p - base), last))
                    return stopSearch(state, host);
            }
            state.ScanPos += row.stride;
            if (state.ScanPos > state.SourceLength) state.ScanPos = state.SourceLength;
            host.setProgress(static_cast<double>(state.ScanPos) / static_cast<double>(state.SourceLength) *
                             100.0);
            host.Yield();
            if (host.stopRequested()) return stopSearch(state, host);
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
