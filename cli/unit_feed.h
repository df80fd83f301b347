// The units of a run, made as the threads ask for them: each source named (or reached by the -r
// walk, which reads a folder only when the threads get to it) is opened when its turn comes and
// cut into units, so that what a run holds does not grow with the number of files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "cli/ordered_results.h"
#include "cli/scan_options.h"
#include "engine/search_options.h"
#include "platform/binary_file.h"
#include "platform/folder_walk.h"

namespace cli {

// One unit a thread scans: the next number, its source, the part of it, and the source open for
// this unit alone (closed when the source could not be opened).
struct TakenUnit {
    std::size_t index = 0;
    std::shared_ptr<SourceRecord> source;
    std::optional<engine::ScanRange> range;
    platform::BinaryFile file;
    std::int64_t length = 0;
};

// What the units need of their own beyond the options.
struct FeedSettings {
    int jobs = 1;            // parts of one source are cut for this many threads
    std::size_t window = 1;  // a unit is started only this few past the one being listed
};

class UnitFeed {
  public:
    // `console` learns each source's length as it is opened.
    UnitFeed(const ScanOptions& options, FeedSettings settings, OrderedResults& results, Console& console);

    // The next unit, started in `results`; nothing once every source is done or the run stops.
    // Waits while the units started are too far ahead of the one being listed. Thread-safe.
    std::optional<TakenUnit> take();

  private:
    struct Part {
        std::optional<engine::ScanRange> range;
    };

    // Called with m_lock held: opens the next source and queues its parts; false when none is left.
    bool openNextLocked();
    void queueSourceLocked(const std::string& path, platform::SourceFile source);
    void queueFailureLocked(const std::string& path, const platform::FileError& error);

    const ScanOptions& m_options;
    FeedSettings m_settings;
    OrderedResults& m_results;
    Console& m_console;

    std::mutex m_lock;
    std::size_t m_nextOperand = 0;
    std::unique_ptr<platform::FolderWalk> m_walk;
    std::shared_ptr<SourceRecord> m_source;
    platform::SourceFile m_open;
    std::deque<Part> m_parts;
    std::size_t m_nextUnit = 0;
};

// Whether the listing names each line's source: more than one operand, or a folder walked by -r.
bool listsSeveralSources(const ScanOptions& options);

// The bytes the run will scan, for the progress bar: each folder walked by -r counted first (file
// sizes only; nothing is held), other sources counted as they are opened.
std::int64_t walkedBytes(const ScanOptions& options);

}  // namespace cli
