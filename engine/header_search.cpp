// One search algorithm for both methods. The method table holds everything in which the two
// differ. The source is read a chunk of blocks at a time into one aligned buffer, and one pass of
// a vector filter over each chunk finds the few positions where the header's first bytes can stand.
#include "engine/header_search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <span>

#include "engine/block_walk.h"
#include "engine/direct_source.h"
#include "engine/header_rule.h"
#include "engine/image_layout.h"
#include "engine/pair_filter.h"
#include "engine/png_rule.h"
#include "engine/resources/resource_map.h"
#include "engine/source_chunks.h"

namespace engine {
namespace {

// Bytes behind each chunk: more than any header and its colour masks, so that every test that
// the filter lets through reads from the buffer.
constexpr std::size_t kLookahead = 4096;
// About what one read should move: large enough to make the system calls few.
constexpr std::int64_t kChunkTarget = 1 << 20;

// Blocks a chunk holds: about kChunkTarget bytes, and a whole number of pages, so that every
// chunk's read starts on a page of the file too.
std::int64_t chunkBlocks(std::int64_t stride) {
    const std::int64_t pageMultiple = 4096 / std::gcd(stride, std::int64_t{4096});
    const std::int64_t blocks = std::max<std::int64_t>(1, kChunkTarget / stride);
    return (blocks + pageMultiple - 1) / pageMultiple * pageMultiple;
}

struct MethodRow {
    std::uint8_t trigger;
    std::int64_t stride;
    PairPattern plainPattern;
    PairPattern validatedPattern;
};

// The first bytes of the DIB header sizes a headerless image can have: 40, 52, 56, 108, 124;
// and a PNG signature's, which validation finds in the same pass.
constexpr PairPattern kHeaderlessSizes{
    {0x28, 0x34, 0x38, 0x6C, 0x7C}, 5, 0x00, true, true, kPngSignatureStart};
// With 12 too, where bitmap resources can confirm a core header: in any other source the rule
// turns every 12 down, so the filter does not look for it there.
constexpr PairPattern kHeaderlessSizesWithCore{
    {0x28, 0x34, 0x38, 0x6C, 0x7C, 0x0C}, 6, 0x00, true, true, kPngSignatureStart};

bool holdsBitmapResources(const ResourceMap& resources) {
    return std::any_of(resources.leaves().begin(), resources.leaves().end(), [](const ResourceLeaf& leaf) {
        return !leaf.type.named && leaf.type.id == rt::kBitmap;
    });
}

const MethodRow& methodRow(SearchMethod method) {
    static const MethodRow fileHeader{0x42, 32000, PairPattern{{'B'}, 1, 'M'}, PairPattern{{'B'}, 1, 'M'}};
    static const MethodRow infoHeader{0x28, 4096, PairPattern{{0x28}, 1, 0x00, true}, kHeaderlessSizes};
    return method == SearchMethod::FileHeader ? fileHeader : infoHeader;
}

// Closes the source however the search ends.
struct SourceCloser {
    SearchState& state;
    ~SourceCloser() { state.SourceFileNo = platform::BinaryFile{}; }
};

class Scan {
  public:
    Scan(const SearchOptions& options, SearchState& state, SearchHost& host, SourceChunks& chunks,
         const ResourceMap& resources)
        : m_options(options), m_state(state), m_host(host), m_chunks(chunks), m_resources(resources) {}

    // Tests the candidate at index `index` of the loaded chunk.
    void test(std::size_t index) {
        const Position candidate = m_chunks.start() + static_cast<Position>(index);
        const std::uint8_t* at = m_chunks.data() + index;
        if (m_options.validation == Validation::On) {
            if (m_options.method == SearchMethod::InfoHeader && *at == kPngSignatureStart[0]) {
                testPng(candidate);
            } else {
                testValidated(candidate);
            }
        } else if (m_options.method == SearchMethod::FileHeader) {
            testPlainFile(candidate, at);
        } else {
            testPlainInfo(candidate, at);
        }
    }

  private:
    void testPlainFile(Position candidate, const std::uint8_t* at) {
        m_state.FileHeader =
            readFileHeader(std::span<const std::uint8_t, kFileHeaderSize>(at, kFileHeaderSize));
        const BITMAPFILEHEADER& h = m_state.FileHeader;
        if (!(h.bfSize < m_state.SourceLength && h.bfSize > 1)) return;
        m_state.InfoHeader = readInfoHeader(
            std::span<const std::uint8_t, kInfoHeaderSize>(at + kFileHeaderSize, kInfoHeaderSize));
        accepted(plainFileImage(candidate, h, m_state.InfoHeader, m_state.SourceLength));
    }

    void testPlainInfo(Position candidate, const std::uint8_t* at) {
        m_state.InfoHeader =
            readInfoHeader(std::span<const std::uint8_t, kInfoHeaderSize>(at, kInfoHeaderSize));
        const BITMAPINFOHEADER& h = m_state.InfoHeader;
        if (!(h.biSizeImage < m_state.SourceLength && h.biSizeImage > 1)) return;
        accepted(plainInfoImage(candidate, h, m_state.SourceLength));
    }

    void testValidated(Position candidate) {
        const std::int64_t offset = candidate - 1;
        std::optional<ValidatedImage> rule;
        std::int64_t dibOffset = offset;
        if (m_options.method == SearchMethod::FileHeader) {
            rule = validateFileHeader(m_chunks, offset);
            dibOffset = offset + static_cast<std::int64_t>(kFileHeaderSize);
        } else {
            const auto infoAt = [&](std::int64_t at) {
                return validateInfoHeader(m_chunks, at, m_resources);
            };
            rule = infoAt(offset);
            // An icon's colour part that ends exactly where another image starts has no AND mask
            // of its own: those bytes are the next image, a bitmap or a PNG.
            const auto nextStartsAt = [&](std::int64_t at) {
                return infoAt(at).has_value() || validatePng(m_chunks, at).has_value();
            };
            if (rule && rule->andMaskBytes > 0 && nextStartsAt(offset + rule->extent - rule->andMaskBytes)) {
                rule->extent -= rule->andMaskBytes;
                rule->andMaskBytes = 0;
            }
        }
        if (!rule) return;
        std::array<std::uint8_t, kInfoHeaderSize> dib{};
        m_chunks.read(dibOffset, dib);
        FoundImage image = validatedImage(candidate, *rule, dib);
        if (rule->kind == ImageKind::File) {
            std::array<std::uint8_t, kFileHeaderSize> file{};
            m_chunks.read(offset, file);
            m_state.FileHeader = readFileHeader(file);
        }
        m_state.InfoHeader = image.header;
        accepted(image);
    }

    void testPng(Position candidate) {
        const std::optional<ValidatedPng> png = validatePng(m_chunks, candidate - 1);
        if (!png) return;
        const FoundImage image = pngImage(candidate, *png);
        m_state.InfoHeader = image.header;
        accepted(image);
    }

    void accepted(const FoundImage& image) {
        m_host.report({SearchStage::ImageFound, m_options.method, &image, nullptr});
        m_host.imageFound(image);
        m_host.report({SearchStage::ImageDone, m_options.method, nullptr, nullptr});
        m_host.Yield();
        if (m_host.stopRequested()) throw SearchStopped{};
    }

    const SearchOptions& m_options;
    SearchState& m_state;
    SearchHost& m_host;
    SourceChunks& m_chunks;
    const ResourceMap& m_resources;
};

// A hit of the filter over a chunk: the blocks before the one that holds it end first.
struct ChunkScan {
    Scan& scan;
    BlockWalk& walk;
    Position chunkStart;
};

void onPair(void* context, std::size_t index) {
    auto& chunk = *static_cast<ChunkScan*>(context);
    chunk.walk.reach(chunk.chunkStart + static_cast<Position>(index));
    chunk.scan.test(index);
}

CandidateSpan candidateSpan(const SearchOptions& options, std::int64_t length) {
    CandidateSpan span{1, length};
    if (options.range) {
        span.first = std::max<Position>(1, options.range->offset + 1);
        span.last = std::min<Position>(
            length, options.range->offset + std::max<std::int64_t>(options.range->length, 0));
    }
    return span;
}

// The method's header at the last position that holds its trigger byte, so that the state
// ends holding the last header read, as a byte-by-byte search leaves it.
void storeLastHeader(const MethodRow& row, SearchMethod method, SearchState& state, SourceChunks& chunks,
                     CandidateSpan span, Position lastTested) {
    std::array<std::uint8_t, kInfoHeaderSize> header{};
    const auto store = [&](Position at) {
        chunks.read(at - 1, header);
        if (method == SearchMethod::FileHeader) {
            state.FileHeader = readFileHeader(std::span(header).first<kFileHeaderSize>());
        } else {
            state.InfoHeader = readInfoHeader(header);
        }
    };
    Position end = std::min(lastTested, span.last);
    // Almost always in the chunk still loaded; only a chunk without the byte sends it further back.
    if (chunks.start() > 0 && end >= chunks.start()) {
        const Position begin = std::max(span.first, chunks.start());
        const std::uint8_t* data = chunks.data();
        for (Position at = end; at >= begin; --at) {
            if (data[at - chunks.start()] == row.trigger) return store(at);
        }
        end = begin - 1;
    }
    constexpr std::size_t kPiece = 64 * 1024;
    std::vector<std::uint8_t> piece;
    while (end >= span.first) {
        const Position begin = std::max<Position>(span.first, end - static_cast<Position>(kPiece) + 1);
        piece.resize(static_cast<std::size_t>(end - begin + 1));
        chunks.read(begin - 1, piece);
        for (std::size_t i = piece.size(); i-- > 0;) {
            if (piece[i] == row.trigger) return store(begin + static_cast<Position>(i));
        }
        end = begin - 1;
    }
}

}  // namespace

std::optional<platform::FileError> runSearch(SearchMethod method, SearchState& state, SearchHost& host) {
    return runSearch(SearchOptions{method, Validation::Off, std::nullopt}, state, host);
}

std::optional<platform::FileError> runSearch(const SearchOptions& options, SearchState& state,
                                             SearchHost& host) {
    const MethodRow& row = methodRow(options.method);
    host.report({SearchStage::Started, options.method, nullptr, nullptr});
    SourceCloser closer{state};
    try {
        // A host may hand over the source already open (a copy of a stream, a file reached through
        // its folder); else it is opened by its path.
        if (!state.SourceFileNo.isOpen())
            state.SourceFileNo = platform::BinaryFile::openForReading(state.SourcePath);
        const std::int64_t length = state.SourceLength;
        const std::int64_t stride = row.stride;
        const std::int64_t blocksPerChunk = chunkBlocks(stride);
        SourceChunks chunks(state.SourceFileNo, length, static_cast<std::size_t>(blocksPerChunk * stride),
                            kLookahead);
        // Only the information method's rule asks what the source's resource table holds.
        const bool validatedInfo =
            options.validation == Validation::On && options.method == SearchMethod::InfoHeader;
        const ResourceMap resources =
            validatedInfo ? readResourceMap(DirectSource(state.SourceFileNo, length)) : ResourceMap{};
        const PairFilter filter(validatedInfo && holdsBitmapResources(resources) ? kHeaderlessSizesWithCore
                                : options.validation == Validation::On           ? row.validatedPattern
                                                                                 : row.plainPattern);
        Scan scan(options, state, host, chunks, resources);
        const CandidateSpan span = candidateSpan(options, length);
        BlockWalk walk(state, host, stride, length, span);
        bool stopped = false;
        try {
            // One filter pass over each chunk's blocks; the blocks between its hits end as it goes.
            while (walk.more()) {
                chunks.load(state.ScanPos);
                const std::int64_t nextChunk = walk.block() + blocksPerChunk;
                const Position from = walk.from();
                const Position to = walk.lastPositionBefore(nextChunk);
                if (from <= to) {
                    ChunkScan chunk{scan, walk, chunks.start()};
                    filter.forEach(chunks.data(), static_cast<std::size_t>(from - chunk.chunkStart),
                                   static_cast<std::size_t>(to - chunk.chunkStart + 1), onPair, &chunk);
                }
                while (walk.more() && walk.block() < nextChunk) walk.endBlock();
            }
        } catch (const SearchStopped&) {
            stopped = true;
        }
        if (options.validation == Validation::Off)
            storeLastHeader(row, options.method, state, chunks, span, walk.lastTested());
        if (stopped) {
            state.SourceFileNo = platform::BinaryFile{};
            host.searchAbandoned();
        }
        host.report(
            {stopped ? SearchStage::Stopped : SearchStage::Finished, options.method, nullptr, nullptr});
        return std::nullopt;
    } catch (const platform::FileError& error) {
        // Nothing half-copied may stay behind as if it were an image.
        state.SourceFileNo = platform::BinaryFile{};
        host.searchAbandoned();
        host.report({SearchStage::Failed, options.method, nullptr, &error});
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
