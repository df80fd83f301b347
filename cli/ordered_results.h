// The one place where what the scanning threads find becomes the listing and the saved files,
// strictly in the order of the units: the first unfinished unit lists and saves at once, the
// ones after it queue until their turn, so the output does not depend on the number of threads.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "cli/console.h"
#include "frontend/listing_line.h"
#include "frontend/save_names.h"
#include "platform/file_error.h"
#include "platform/new_file.h"

namespace cli {

// An image found by a unit under --out: what its line says, and its file, written but unnamed.
struct PendingImage {
    frontend::ImageSummary image;
    platform::NewFile file;
    // Why no file can be made of it (engine::FoundImage::unwritable), or null: it is listed with
    // an empty name, its reason said, and the run goes on but ends failed.
    const char* refusal = nullptr;
};

// Listing lines a unit formatted itself, when no name is needed: one string, and where each
// line ends in it.
struct LineBatch {
    std::string text;
    std::vector<std::size_t> lineEnds;
};

// One source as the units that scan it share it: the listing's source column, why it cannot be
// scanned at all, and how many of its images are listed.
struct SourceRecord {
    std::string path;
    std::optional<platform::FileError> error;
    std::int64_t listed = 0;  // under the results' lock
    std::atomic<bool> complete{false};
    std::uint64_t order = 0;  // where its units stand in the listing, among the sources started
    std::unordered_set<std::string> digests;  // of the pictures listed, when repeats are hidden
};

struct ResultLimits {
    std::optional<std::int64_t> imagesPerSource;
    std::size_t filesBeingWritten = 0;  // under --out: new files open at once, across all units
    std::size_t queuedBytesPerUnit =
        0;  // a unit ahead of its turn waits when it holds this many bytes of lines
};

// A run either saves images, and queues them one by one, or lists only, and queues batches.
struct ResultSlot {
    std::shared_ptr<SourceRecord> source;
    std::vector<PendingImage> queue;
    std::vector<LineBatch> batches;
    std::size_t batchBytes = 0;
    // Set by the unit's own thread without the lock (see OrderedResults::finish).
    std::atomic<bool> finished{false};
    std::optional<platform::FileError> failure;
    // Why an image after those queued could not be written: the run stops there once the unit's
    // turn comes, as a run by one thread would have stopped.
    std::optional<platform::FileError> writeFailure;
};

class OrderedResults {
  public:
    // A unit of work, in the order of the listing; valid until it is finished.
    using Unit = ResultSlot*;

    OrderedResults(const frontend::ListingStyle& style, ResultLimits limits, Console& console,
                   const platform::OutputFolder* folder);

    // Starts a unit on each of `sources`, in order, after every unit started so far: one take of
    // the lock for them all.
    std::vector<Unit> begin(std::vector<std::shared_ptr<SourceRecord>> sources);
    // Starts `count` more units of the same source right after `unit`, in that order: the parts
    // of a source found long enough to cut only once it was opened.
    std::vector<Unit> insertAfter(Unit unit, std::size_t count);
    // The units started and not yet listed.
    std::size_t unitsAhead() const { return m_unitsAhead; }
    // Calls `listed` (under the results' lock, so it must not call back) each time units are listed.
    void onListed(std::function<void()> listed) { m_listed = std::move(listed); }
    // Whether the run is stopping.
    bool stopping() const { return m_stop; }

    // Under --out, before `unit` makes a new file for an image: waits while the files being
    // written are at the limit, unless `unit` is in turn (its files are linked at once). Every
    // call is matched by an add() of the file or by fileDropped().
    void reserveFile(Unit unit);
    // Gives back a reservation whose file was not handed over.
    void fileDropped();
    // Hands over the next image that `unit` found. Returns once it is listed, or queued behind the
    // units before it.
    void add(Unit unit, PendingImage image);
    // The same for lines that `unit` formatted itself, in a run without --out.
    void add(Unit unit, LineBatch lines);
    // Whether `unit` is the one whose lines are written now.
    bool inTurn(Unit unit) const { return unit == m_headSeen; }
    // Marks `unit` finished; `failure` is why its source could not be read to its end.
    void finish(Unit unit, std::optional<platform::FileError> failure);
    // Stops the whole run because the next image of `unit` could not be written: at once when
    // `unit` is in turn, else when its turn comes, after the images it queued before. Whatever
    // the units after it wrote ahead is then dropped, so that the files kept are those before
    // the failure in listing order, however many threads ran.
    void writeFailed(Unit unit, const platform::FileError& error);
    // Whether a unit of `source` has nothing more to add: the run is stopping, or it is complete.
    bool shouldStop(const SourceRecord& source) const { return m_stop || source.complete; }
    // Writes out what is listed so far if `unit` is the one in turn and the last write is a while ago.
    void flushSoon(Unit unit);
    // Writes out whatever is listed and not yet written.
    void flush();

    bool anySourceFailed() const { return m_sourceFailed; }
    bool runFailed() const { return m_runFailed; }
    bool anySaved() const { return m_names && m_names->anySaved(); }

  private:
    Unit headLocked() { return m_slots.empty() ? nullptr : &m_slots.front(); }
    // A new slot for `source`, in place: a slot holds an atomic and cannot move.
    ResultSlot& emplaceLocked(std::list<ResultSlot>::iterator at, std::shared_ptr<SourceRecord> source);
    void dropQueueLocked(ResultSlot& slot);
    void commitLocked(ResultSlot& slot, PendingImage& image);
    void commitLocked(ResultSlot& slot, const LineBatch& lines);
    void commitQueueLocked(ResultSlot& slot);
    void advanceLocked();
    void listFinishedLocked();
    void flushLocked();
    void stopLocked(const platform::FileError& error);
    void wakeLocked();
    bool writeIsDue() const;

    frontend::ListingStyle m_style;
    ResultLimits m_limits;
    Console& m_console;
    const platform::OutputFolder* m_folder;
    std::optional<frontend::SaveNames> m_names;

    mutable std::mutex m_lock;
    std::condition_variable m_turn;
    std::size_t m_waiting = 0;      // threads waiting on m_turn
    std::list<ResultSlot> m_slots;  // from the unit in turn on; a list, so units stay where they are
    std::atomic<std::size_t> m_unitsAhead{0};
    std::uint64_t m_sourcesBegun = 0;
    std::function<void()> m_listed;
    std::size_t m_filesBeingWritten = 0;
    std::atomic<Unit> m_headSeen{nullptr};
    std::atomic<bool> m_stop{false};
    std::string m_text;
    std::atomic<bool> m_hasText{false};
    std::atomic<std::chrono::steady_clock::rep> m_lastWrite;  // the clock's count at the last write
    bool m_outputBroken = false;
    bool m_sourceFailed = false;
    bool m_runFailed = false;
};

}  // namespace cli
