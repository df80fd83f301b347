// One search algorithm for both methods. The method table holds everything in which the two
// differ. The source is read a chunk of blocks at a time into one aligned buffer, and one pass of
// a vector filter over each chunk finds the few positions where the header's first bytes can stand.
#include "engine/header_search.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

#include "engine/block_walk.h"
#include "engine/exact_reads.h"
#include "engine/header_rule.h"
#include "engine/image_layout.h"
#include "engine/paced_source.h"
#include "engine/pair_filter.h"
#include "engine/png_rule.h"
#include "engine/resources/program_groups.h"
#include "engine/resources/resource_map.h"
#include "engine/source_chunks.h"
#include "engine/stored_icon_file.h"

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
// and a PNG signature's, which validation finds in the same pass. Not 12: the rule takes a core
// header only at a bitmap resource's start, so those few places are tested by name instead of
// every 12 of a program's code (see bitmapStarts).
constexpr PairPattern kHeaderlessSizes{
    {0x28, 0x34, 0x38, 0x6C, 0x7C}, 5, 0x00, true, true, kPngSignatureStart};

// The positions in first..last where a bitmap resource's data starts, ascending: the only
// places a core header can be taken.
std::vector<Position> bitmapStarts(const ResourceMap& resources, Position first, Position last) {
    std::vector<Position> starts;
    for (const ResourceLeaf& leaf : resources.leaves()) {
        const Position at = leaf.offset + 1;
        if (!leaf.type.named && leaf.type.id == rt::kBitmap && at >= first && at <= last)
            starts.push_back(at);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

const MethodRow& methodRow(SearchMethod method) {
    static const MethodRow fileHeader{0x42, 32000, PairPattern{{'B'}, 1, 'M'}, PairPattern{{'B'}, 1, 'M'}};
    static const MethodRow infoHeader{0x28, 4096, PairPattern{{0x28}, 1, 0x00, true}, kHeaderlessSizes};
    return method == SearchMethod::FileHeader ? fileHeader : infoHeader;
}

class Scan {
  public:
    Scan(const SearchOptions& options, std::int64_t length, SearchHost& host, SourceChunks& chunks,
         const ResourceMap& resources, ProgramGroups& groups, std::vector<Position> bitmapStarts)
        : m_options(options),
          m_length(length),
          m_host(host),
          m_chunks(chunks),
          m_resources(resources),
          m_groups(groups),
          m_bitmapStarts(std::move(bitmapStarts)),
          m_paced(chunks, [&host] {
              host.Yield();
              if (host.stopRequested()) throw SearchStopped{};
          }) {}

    // Tests the candidate at index `index` of the loaded chunk.
    void test(std::size_t index) {
        const Position candidate = m_chunks.start() + static_cast<Position>(index);
        const std::uint8_t* at = m_chunks.data() + index;
        if (m_options.validation == Validation::On) {
            handOnGroupsBefore(candidate);
            if (m_options.method == SearchMethod::InfoHeader) {
                // The chunk holds a candidate's first bytes: most fail a first look at them (in
                // programs, all but one or two in a hundred), which costs less than the rules' reads.
                if (*at == kPngSignatureStart[0]) {
                    if (std::equal(kPngSignature.begin(), kPngSignature.end(), at)) testPng(candidate);
                } else if (headerlessLeadHolds(std::span<const std::uint8_t, kHeaderlessLeadBytes>(
                               at, kHeaderlessLeadBytes))) {
                    testValidated(candidate);
                }
            } else {
                testValidated(candidate);
            }
        } else if (m_options.method == SearchMethod::FileHeader) {
            testPlainFile(candidate, at);
        } else {
            testPlainInfo(candidate, at);
        }
    }

    // Tests each bitmap resource's start before `position` not tested yet whose first byte is a
    // core header's, in order, as the filter would have met it: all lie in the loaded chunk,
    // since each chunk's are tested before the next one loads.
    void testBitmapStartsBefore(Position position, BlockWalk& walk) {
        while (m_nextBitmapStart < m_bitmapStarts.size() && m_bitmapStarts[m_nextBitmapStart] < position) {
            const Position at = m_bitmapStarts[m_nextBitmapStart++];
            // A place the walk passed by without testing it, the filter would not have met either.
            if (at < m_chunks.start() || at - m_chunks.start() >= static_cast<Position>(m_chunks.size()))
                continue;
            const auto index = static_cast<std::size_t>(at - m_chunks.start());
            if (m_chunks.data()[index] != kCoreHeaderFirstByte) continue;
            walk.reach(at);
            test(index);
        }
    }

  private:
    static constexpr std::uint8_t kCoreHeaderFirstByte = 0x0C;

    void testPlainFile(Position candidate, const std::uint8_t* at) {
        const BITMAPFILEHEADER h =
            readFileHeader(std::span<const std::uint8_t, kFileHeaderSize>(at, kFileHeaderSize));
        if (!(h.bfSize < m_length && h.bfSize > 1)) return;
        const BITMAPINFOHEADER info = readInfoHeader(
            std::span<const std::uint8_t, kInfoHeaderSize>(at + kFileHeaderSize, kInfoHeaderSize));
        accepted(plainFileImage(candidate, h, info, m_length));
    }

    void testPlainInfo(Position candidate, const std::uint8_t* at) {
        const BITMAPINFOHEADER h =
            readInfoHeader(std::span<const std::uint8_t, kInfoHeaderSize>(at, kInfoHeaderSize));
        if (!(h.biSizeImage < m_length && h.biSizeImage > 1)) return;
        accepted(plainInfoImage(candidate, h, m_length));
    }

    void testValidated(Position candidate) {
        const std::int64_t offset = candidate - 1;
        std::optional<ValidatedImage> rule;
        std::int64_t dibOffset = offset;
        if (m_options.method == SearchMethod::FileHeader) {
            rule = validateFileHeader(m_paced, offset);
            dibOffset = offset + static_cast<std::int64_t>(kFileHeaderSize);
        } else {
            rule = validateInfoHeader(m_paced, offset, m_resources);
            if (rule && rule->andMaskBytes > 0 && imageStartsAt(offset + rule->extent - rule->andMaskBytes)) {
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
            image.fileHeader = readFileHeader(file);
        }
        if (rule->kind == ImageKind::Icon) acceptStoredIconFile(offset);
        accepted(image);
    }

  public:
    // The program's groups whose directory lies before `position`, each once.
    void handOnGroupsBefore(Position position) {
        m_groups.handOnBefore(position, [this](const FoundImage& group) { accepted(group); });
    }

  private:
    // An icon or cursor file whose first picture is the one at `picture`, handed on before it.
    void acceptStoredIconFile(std::int64_t picture) {
        if (m_options.method != SearchMethod::InfoHeader) return;
        if (const std::optional<StoredIconFile> file = storedIconFileBefore(m_paced, picture))
            accepted(storedIconFileImage(*file));
    }

    // An icon's colour part that ends exactly where another image starts has no AND mask of its
    // own: those bytes are the next image, a bitmap or a PNG. Icons of different sizes can end at
    // the same place; the last answer is kept so that place is tested once.
    bool imageStartsAt(std::int64_t at) {
        if (at != m_lastStartTested) {
            m_lastStartTested = at;
            m_lastStartHeld = validateInfoHeader(m_paced, at, m_resources).has_value() ||
                              m_groups.pngMemberAt(at) != nullptr || validatePng(m_paced, at).has_value();
        }
        return m_lastStartHeld;
    }

    void testPng(Position candidate) {
        const ValidatedPng* member = m_groups.pngMemberAt(candidate - 1);
        const std::optional<ValidatedPng> png =
            member != nullptr ? std::optional(*member) : validatePng(m_paced, candidate - 1);
        if (!png) return;
        acceptStoredIconFile(candidate - 1);
        accepted(pngImage(candidate, *png));
    }

    void accepted(FoundImage image) {
        // Nothing read from a source that shrank under its mapping is handed on.
        m_chunks.checkUnchanged();
        if (const ResourceLeaf* leaf = m_resources.leafOfPictureAt(image.offset())) {
            image.resource = refOf(*leaf);
            image.groupMember = m_groups.isMember(leaf->offset);
        }
        m_host.report({SearchStage::ImageFound, m_options.method, &image, nullptr});
        m_host.imageFound(image);
        m_host.report({SearchStage::ImageDone, m_options.method, nullptr, nullptr});
        m_host.Yield();
        if (m_host.stopRequested()) throw SearchStopped{};
    }

    const SearchOptions& m_options;
    std::int64_t m_length;
    SearchHost& m_host;
    SourceChunks& m_chunks;
    const ResourceMap& m_resources;  // what holds each candidate: names it, and tells the rule
    ProgramGroups& m_groups;
    std::vector<Position> m_bitmapStarts;  // ascending
    std::size_t m_nextBitmapStart = 0;
    PacedSource m_paced;  // what the header rules read through
    std::int64_t m_lastStartTested = -1;
    bool m_lastStartHeld = false;
};

// Hits a chunk's tests run behind the filter. The filter hands its hits on in batches, after it
// has read far past the first ones, so that a test's first read of its candidate waited on the
// cache (4 to 5 % of an information search's time); each hit's bytes are fetched as it comes,
// and it is tested this many hits later, in the same order.
constexpr std::size_t kHitsBehind = 8;

// The filter's hits over a chunk, tested in order: the blocks before the one that holds a hit end
// first.
class ChunkScan {
  public:
    ChunkScan(Scan& scan, BlockWalk& walk, Position chunkStart, const std::uint8_t* data)
        : m_scan(scan), m_walk(walk), m_chunkStart(chunkStart), m_data(data) {}

    void hit(std::size_t index) {
        const std::uint8_t* at = m_data + index;
        __builtin_prefetch(at);
        __builtin_prefetch(at + kInfoHeaderSize - 1);
        if (m_waiting == kHitsBehind) test(oldest());
        m_hits[(m_first + m_waiting++) % kHitsBehind] = index;
    }

    // Tests the hits still waiting, at the filter's end of the chunk.
    void finish() {
        while (m_waiting > 0) test(oldest());
    }

  private:
    // Takes the hit that waited longest.
    std::size_t oldest() {
        const std::size_t index = m_hits[m_first];
        m_first = (m_first + 1) % kHitsBehind;
        --m_waiting;
        return index;
    }

    void test(std::size_t index) {
        const Position position = m_chunkStart + static_cast<Position>(index);
        m_scan.testBitmapStartsBefore(position, m_walk);
        m_walk.reach(position);
        m_scan.test(index);
    }

    Scan& m_scan;
    BlockWalk& m_walk;
    Position m_chunkStart;
    const std::uint8_t* m_data;
    std::array<std::size_t, kHitsBehind> m_hits{};
    std::size_t m_first = 0;
    std::size_t m_waiting = 0;
};

void onPair(void* context, std::size_t index) { static_cast<ChunkScan*>(context)->hit(index); }

// Ends a search that could not read its source or write an image: the host drops what it holds of
// an image not seen to the end, then is told why.
platform::FileError failed(SearchMethod method, SearchHost& host, const platform::FileError& error) {
    host.searchAbandoned();
    host.report({SearchStage::Failed, method, nullptr, &error});
    return error;
}

// Blocks that tile a chunk (the information method's) also tile the page cache's folios: those
// searches read by folios. The file method's cross them anywhere: through a moving window alone,
// copied in a range, which other threads scan beside it (see SourceReading).
SourceReading readingOf(const SearchOptions& options, std::int64_t stride) {
    if (kChunkTarget % stride == 0)
        return options.range ? SourceReading::PartByFolios : SourceReading::InPlaceByFolios;
    return options.range ? SourceReading::Copied : SourceReading::InPlace;
}

CandidateSpan candidateSpan(const SearchOptions& options, std::int64_t length) {
    CandidateSpan span{1, length};
    if (options.range) {
        // The range's end worked out without passing the largest position, then both ends cut at
        // the source's, however near the largest position the range lies.
        const std::int64_t offset = options.range->offset;
        const std::int64_t count = std::max<std::int64_t>(options.range->length, 0);
        const std::int64_t end = offset > INT64_MAX - count ? INT64_MAX : offset + count;
        const std::int64_t begin = std::clamp<std::int64_t>(offset, 0, length);
        span.first = begin + 1;
        span.last = std::clamp<std::int64_t>(end, begin, length);
    }
    return span;
}

}  // namespace

std::optional<platform::FileError> runSearch(platform::BinaryFile& source, std::int64_t length,
                                             const SearchOptions& options, SearchHost& host) {
    const MethodRow& row = methodRow(options.method);
    host.report({SearchStage::Started, options.method, nullptr, nullptr});
    try {
        const std::int64_t stride = row.stride;
        const std::int64_t blocksPerChunk = chunkBlocks(stride);
        SourceChunks chunks(source, length, static_cast<std::size_t>(blocksPerChunk * stride), kLookahead,
                            readingOf(options, stride), static_cast<std::size_t>(stride));
        const CandidateSpan span = candidateSpan(options, length);
        BlockWalk walk(host, stride, length, span);
        // The first chunk is read first: a program's headers and, in most programs, its resource
        // table are in it, so reading the table costs no read of its own there.
        if (walk.more()) chunks.load(walk.scanPos());
        // A program's resource table names what validation finds, and tells the information
        // method's rule what holds each candidate; the plain methods stay as they are. Its
        // directories and groups come from the chunk or the mapping where those hold them, else
        // from the file a block at a time.
        const ExactReads resourceReads(source, length, &chunks);
        const ResourceMap resources =
            options.validation == Validation::On && options.resources == ProgramResources::Read
                ? readResourceMap(resourceReads)
                : ResourceMap{};
        const bool validatedInfo =
            options.validation == Validation::On && options.method == SearchMethod::InfoHeader;
        const PairFilter filter(options.validation == Validation::On ? row.validatedPattern
                                                                     : row.plainPattern);
        // Each group's pictures are checked when the scan first needs to know whether it holds:
        // most often at a member, whose bytes are in the chunk then.
        ProgramGroups groups(resourceReads, resources, span.first, span.last,
                             [&host](const std::string& note) { host.note(note); });
        Scan scan(options, length, host, chunks, resources, groups,
                  validatedInfo ? bitmapStarts(resources, span.first, span.last) : std::vector<Position>{});
        bool stopped = false;
        try {
            // One filter pass over each chunk's blocks; the blocks between its hits end as it goes.
            while (walk.more()) {
                if (chunks.start() != walk.scanPos()) chunks.load(walk.scanPos());
                // A chunk read in place may end early, at the edge of what it can hold at once.
                const std::int64_t nextChunk =
                    walk.block() +
                    std::clamp<std::int64_t>(static_cast<std::int64_t>(chunks.chunkBytes()) / stride, 1,
                                             blocksPerChunk);
                const Position from = walk.from();
                const Position to = walk.lastPositionBefore(nextChunk);
                if (from <= to) {
                    ChunkScan chunk(scan, walk, chunks.start(), chunks.data());
                    filter.forEach(chunks.data(), static_cast<std::size_t>(from - chunks.start()),
                                   static_cast<std::size_t>(to - chunks.start() + 1), onPair, &chunk);
                    chunk.finish();
                    scan.testBitmapStartsBefore(to + 1, walk);
                }
                while (walk.more() && walk.block() < nextChunk) walk.endBlock();
            }
            chunks.checkUnchanged();
            if (options.validation == Validation::On) scan.handOnGroupsBefore(span.last + 1);
        } catch (const SearchStopped&) {
            stopped = true;
        }
        if (stopped) {
            // Every group left out is told, however early the search ends.
            groups.decideAll();
            host.searchAbandoned();
        }
        host.report(
            {stopped ? SearchStage::Stopped : SearchStage::Finished, options.method, nullptr, nullptr});
        return std::nullopt;
    } catch (const platform::FileError& error) {
        return failed(options.method, host, error);
    }
}

std::optional<platform::FileError> openAndSearch(const std::string& path, platform::BinaryFile& source,
                                                 std::int64_t length, const SearchOptions& options,
                                                 SearchHost& host) {
    // Closed however the search ends, so the source is open only while it is searched.
    struct Closer {
        platform::BinaryFile& file;
        ~Closer() { file = platform::BinaryFile{}; }
    } closer{source};
    try {
        source = platform::BinaryFile::openForReading(path);
    } catch (const platform::FileError& error) {
        // Told as the search's own failure, so the messages are those of a read that fails.
        host.report({SearchStage::Started, options.method, nullptr, nullptr});
        return failed(options.method, host, error);
    }
    return runSearch(source, length, options, host);
}

}  // namespace engine
