// The units of a run, made as the threads ask for them: each source named (or reached by the -r
// walk, which reads a folder only when the threads get to it) is opened when its turn comes and
// cut into units, so that what a run holds does not grow with the number of files.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "cli/front_queue.h"
#include "cli/ordered_results.h"
#include "cli/scan_options.h"
#include "engine/search_options.h"
#include "platform/binary_file.h"
#include "platform/folder_walk.h"

namespace cli {

// One unit a thread scans: its place in the listing, its source, the part of it, and the
// source open for this unit alone (closed when the source could not be opened).
struct TakenUnit {
    OrderedResults::Unit unit = nullptr;
    std::shared_ptr<SourceRecord> source;
    std::optional<engine::ScanRange> range;
    platform::BinaryFile file;
    std::int64_t length = 0;
};

// What the units need of their own beyond the options.
struct FeedSettings {
    int jobs = 1;            // parts of one source are cut for this many threads
    std::size_t window = 1;  // new sources are started only while fewer units than this are unlisted
};

class UnitFeed {
    struct Pending;
    struct Reserved;

  public:
    // The sources a thread has taken and not yet opened; each thread keeps its own, and takes
    // from it until it is empty.
    using Backlog = FrontQueue<Reserved>;

    // `console` learns each named source's length as it is opened.
    UnitFeed(const ScanOptions& options, FeedSettings settings, OrderedResults& results, Console& console);

    // The next unit, started in `results`; nothing once every source is done or the run stops.
    // Sources are found by one thread at a time and opened by the threads that take them, both
    // outside the feed's lock; waits while the units started are too far ahead of the one being
    // listed. Thread-safe.
    std::optional<TakenUnit> take(Backlog& backlog);

  private:
    // A part of an opened source, waiting for a thread.
    struct Part {
        OrderedResults::Unit unit;
        std::shared_ptr<SourceRecord> source;
        std::shared_ptr<platform::SourceFile> open;
        engine::ScanRange range;
        std::size_t index;  // 1 for the part after the source's first
    };
    // A source to open: an operand by its path, or a file the walk found.
    struct Pending {
        std::string path;
        std::optional<platform::WalkEntry> walked;
        std::optional<platform::FileError> error;
    };
    struct Reserved {
        Pending pending;
        TakenUnit taken;
    };
    static constexpr std::size_t kSourcesTakenAtOnce = 4;
    // Sources one turn of the walk finds, at most: the others take them from m_ready. At 32, the
    // threads waited for the walk (23,000 waits over /usr/lib and /usr/share, 5,000 at 256).
    static constexpr std::size_t kSourcesWalkedAtOnce = 256;

    // The next source to open, if any is left; only the walking thread calls it.
    std::optional<Pending> nextSource();
    // Called with `lock` held, which it lets go while it walks: this thread walks a turn, starts
    // the units of what it finds, takes a few into `backlog` and queues the rest.
    void walkLocked(std::unique_lock<std::mutex>& lock, Backlog& backlog);
    // The unit of a queued part, with a descriptor of its own.
    static TakenUnit partTaken(const Part& part);
    // Called with m_lock held: the queued part that comes first in the listing, if it comes before
    // `backlog`'s first source (or the backlog is empty); m_parts.end() otherwise.
    std::deque<Part>::iterator partBeforeLocked(const Backlog& backlog);
    // Opens `pending` for `taken` and cuts it into parts; the first is `taken`'s.
    void openSource(const Pending& pending, TakenUnit& taken);

    const ScanOptions& m_options;
    FeedSettings m_settings;
    OrderedResults& m_results;
    Console& m_console;

    std::mutex m_lock;
    std::condition_variable m_partsQueued;
    // The walking thread's alone: only the one that set m_walking walks.
    std::size_t m_nextOperand = 0;
    std::unique_ptr<platform::FolderWalk> m_walk;
    // Under m_lock:
    bool m_walking = false;             // a thread is walking
    std::atomic<bool> m_walked{false};  // every source has been found (set under m_lock)
    FrontQueue<Reserved> m_ready;       // sources found and started, for any thread to open
    std::deque<Part> m_parts;
    std::atomic<std::size_t> m_partCount{0};  // m_parts.size(), for a look without the lock
    std::atomic<std::size_t> m_waiting{0};    // threads waiting for room or parts
    std::atomic<std::size_t> m_opening{0};    // sources being opened outside the lock, whose parts may come
};

// Whether the listing names each line's source: more than one operand, or a folder walked by -r.
bool listsSeveralSources(const ScanOptions& options);

// The bytes the run will scan, for the progress bar: each folder walked by -r counted first (file
// sizes only; nothing is held), other sources counted as they are opened.
std::int64_t walkedBytes(const ScanOptions& options);

}  // namespace cli
