// The engine's promises that a fuzz run checks: no crash and no sanitizer report; a source that
// does not change is never reported as changed; every image lies inside the source; and each
// work file holds exactly the image's made bytes followed by its bytes of the source.
#include "fuzz/engine_fuzz_target.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/bytes_view.h"
#include "engine/header_search.h"
#include "engine/little_endian.h"
#include "engine/resources/resource_map.h"
#include "engine/search_options.h"
#include "engine/search_state.h"
#include "engine/work_file_host.h"
#include "platform/binary_file.h"

namespace fuzzing {
namespace {

// The first input byte's bits.
constexpr std::uint8_t kInfoMethod = 1 << 0;
constexpr std::uint8_t kValidate = 1 << 1;
constexpr std::uint8_t kRange = 1 << 2;
constexpr std::uint8_t kStopAfterFirstImage = 1 << 3;

// Aborts instead of throwing, so that no handler on the way can swallow the failure and libFuzzer
// records the input as a crash.
[[noreturn]] void broken(const char* promise) {
    std::fprintf(stderr, "imsift fuzz: broken promise: %s\n", promise);
    std::abort();
}

// Extraction on: each image is written to the work file, which ShowBMP reads back and compares.
class FuzzHost : public engine::WorkFileHost {
  public:
    FuzzHost(engine::SearchState& state, std::span<const std::uint8_t> source, bool stopAfterFirst)
        : engine::WorkFileHost(state), m_state(state), m_source(source), m_stopAfterFirst(stopAfterFirst) {}

    void setProgress(double percent) override {
        if (!(percent >= 0.0 && percent <= 100.0)) broken("progress within 0 to 100");
    }
    void Yield() override {}
    void imageFound(const engine::FoundImage& image) override {
        const auto length = static_cast<std::int64_t>(m_source.size());
        if (image.candidate < 1 || image.candidate > length) broken("candidate inside the source");
        if (image.sourceBytes < 0 || image.sourceStart < 1 ||
            (image.sourceBytes > 0 && image.sourceStart - 1 + image.sourceBytes > length))
            broken("an image's bytes inside the source");
        for (const engine::SourcePiece& piece : image.morePieces) {
            if (piece.bytes <= 0 || piece.start < 1 || piece.start - 1 + piece.bytes > length)
                broken("a group member's bytes inside the source");
        }
        m_image = image;
        engine::WorkFileHost::imageFound(image);
    }
    void ShowBMP(const engine::FoundImage& /*image*/) override {
        platform::BinaryFile work = platform::BinaryFile::openForReading(m_state.WorkPath);
        std::vector<std::uint8_t> got(static_cast<std::size_t>(m_image.fileLength()) + 1);
        const std::size_t length = work.readAt(1, got);
        std::vector<std::uint8_t> want(m_image.made);
        const auto start = m_source.begin() + (m_image.sourceStart - 1);
        want.insert(want.end(), start, start + m_image.sourceBytes);
        for (const engine::SourcePiece& piece : m_image.morePieces) {
            const auto from = m_source.begin() + (piece.start - 1);
            want.insert(want.end(), from, from + piece.bytes);
        }
        got.resize(length);
        if (got != want) broken("the work file holds exactly the image");
        ++m_shown;
    }
    bool stopRequested() const override { return m_stopAfterFirst && m_shown > 0; }

  private:
    engine::SearchState& m_state;
    std::span<const std::uint8_t> m_source;
    bool m_stopAfterFirst;
    engine::FoundImage m_image;
    int m_shown = 0;
};

// The input as a source of the resource reader, which reads it without a file.
class SpanSource : public engine::SourceView {
  public:
    explicit SpanSource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::int64_t length() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    void read(std::int64_t offset, std::span<std::uint8_t> out) const override {
        for (std::size_t i = 0; i < out.size(); ++i) {
            const auto at = static_cast<std::uint64_t>(offset) + i;
            out[i] = offset >= 0 && at < m_bytes.size() ? m_bytes[at] : 0;
        }
    }

  private:
    std::span<const std::uint8_t> m_bytes;
};

// Every resource the map lists lies inside the source and is found again by its offset.
void checkResourceMap(std::span<const std::uint8_t> bytes) {
    const engine::ResourceMap map = engine::readResourceMap(SpanSource(bytes));
    if (map.leaves().size() > engine::kMostResourceLeaves) broken("a bounded resource map");
    // Read in place, as from a source held whole in memory, the map is the one read a block at a time.
    const engine::ResourceMap inPlace = engine::readResourceMap(engine::BytesView(bytes));
    if (inPlace.status() != map.status() || inPlace.leaves() != map.leaves())
        broken("the same resource map in place and by blocks");
    for (const engine::ResourceLeaf& leaf : map.leaves()) {
        if (leaf.offset < 0 || leaf.size <= 0 ||
            leaf.offset + leaf.size > static_cast<std::int64_t>(bytes.size()))
            broken("a resource's data inside the source");
        const engine::ResourceLeaf* again = map.leafStartingAt(leaf.offset);
        if (again == nullptr || again->offset != leaf.offset) broken("a resource found by its offset");
    }
}

// The source lives in memory, not on disk, and is reached by a path like any other file.
class MemorySource {
  public:
    MemorySource() : m_fd(::memfd_create("imsift-fuzz-source", MFD_CLOEXEC)) {
        if (m_fd < 0) broken("a memory file for the source");
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    void fill(std::span<const std::uint8_t> bytes) {
        if (::ftruncate(m_fd, 0) != 0 ||
            ::pwrite(m_fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            broken("writing the source to memory");
    }
    const std::string& path() const { return m_path; }

  private:
    int m_fd;
    std::string m_path;
};

}  // namespace

void fuzzEngineOnce(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const std::uint8_t flags = data[0];
    std::span<const std::uint8_t> rest(data + 1, size - 1);
    std::optional<engine::ScanRange> range;
    if ((flags & kRange) && rest.size() >= 8) {
        const std::uint32_t offset = engine::le::u32(rest.data());
        const std::uint32_t length = engine::le::u32(rest.data() + 4);
        rest = rest.subspan(8);
        const std::uint64_t sourceLength = rest.size();
        range = engine::ScanRange{static_cast<std::int64_t>(offset % (sourceLength + 1)),
                                  static_cast<std::int64_t>(length % (sourceLength + 1))};
    }

    static MemorySource source;
    source.fill(rest);
    engine::SearchState state;
    state.SourcePath = source.path();
    state.SourceLength = static_cast<std::int64_t>(rest.size());
    const engine::SearchOptions options{
        (flags & kInfoMethod) ? engine::SearchMethod::InfoHeader : engine::SearchMethod::FileHeader,
        (flags & kValidate) ? engine::Validation::On : engine::Validation::Off, range};
    FuzzHost host(state, rest, (flags & kStopAfterFirstImage) != 0);
    const std::optional<platform::FileError> failure =
        engine::openAndSearch(state.SourcePath, state.SourceFileNo, state.SourceLength, options, host);
    if (failure && failure->op() == platform::FileOp::Changed)
        broken("an unchanged source is never called changed");
    checkResourceMap(rest);
}

}  // namespace fuzzing
