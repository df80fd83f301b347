// The one place where what the scanning threads find becomes the listing and the saved files,
// strictly in the order of the units: the first unfinished unit lists and saves at once, the
// ones after it queue until their turn, so the output does not depend on the number of threads.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/console.h"
#include "frontend/listing_line.h"
#include "frontend/save_names.h"
#include "cli/scan_plan.h"
#include "platform/new_file.h"

namespace cli {

// An image found by a unit under --out: what its line says, and its file, written but unnamed.
struct PendingImage {
    frontend::ImageSummary image;
    platform::NewFile file;
};

// Listing lines a unit formatted itself, when no name is needed: one string, and where each
// line ends in it.
struct LineBatch {
    std::string text;
    std::vector<std::size_t> lineEnds;
};

struct ResultLimits {
    std::optional<std::int64_t> imagesPerSource;
    std::size_t queuedImagesPerUnit = 0;  // a unit ahead of its turn waits when it holds this many
    std::size_t queuedBytesPerUnit = 0;   // or this many bytes of lines
};

class OrderedResults {
  public:
    OrderedResults(const ScanPlan& plan, const frontend::ListingStyle& style, ResultLimits limits, Console& console,
                   const platform::OutputFolder* folder);

    // Hands over the next image that `unit` found. Returns once it is listed, or queued behind the
    // units before it; waits while `unit` already holds too many queued.
    void add(std::size_t unit, PendingImage image);
    // The same for lines that `unit` formatted itself, in a run without --out.
    void add(std::size_t unit, LineBatch lines);
    // Whether `unit` is the one whose lines are written now.
    bool inTurn(std::size_t unit) const { return unit == m_headSeen; }
    // Marks `unit` finished; `failure` is why its source could not be read to its end.
    void finish(std::size_t unit, std::optional<platform::FileError> failure);
    // Stops the whole run because an image could not be written.
    void writeFailed(const platform::FileError& error);
    // Whether `unit` has nothing more to add: the run is stopping, or its source is complete.
    bool shouldStop(std::size_t unit) const;
    // Writes out what is listed so far if `unit` is the one in turn and the last write is a while ago.
    void flushSoon(std::size_t unit);
    // Writes out whatever is listed and not yet written.
    void flush();

    bool anySourceFailed() const { return m_sourceFailed; }
    bool runFailed() const { return m_runFailed; }
    bool anySaved() const { return m_names && m_names->anySaved(); }

  private:
    // A run either saves images, and queues them one by one, or lists only, and queues batches.
    struct Slot {
        std::vector<PendingImage> queue;
        std::vector<LineBatch> batches;
        std::size_t batchBytes = 0;
        bool finished = false;
        std::optional<platform::FileError> failure;
    };
    struct SourceProgress {
        std::int64_t listed = 0;
        std::atomic<bool> complete{false};
    };

    void commitLocked(std::size_t unit, PendingImage& image);
    void commitLocked(std::size_t unit, const LineBatch& lines);
    void commitQueueLocked(std::size_t unit);
    void advanceLocked();
    void flushLocked();
    void stopLocked(const platform::FileError& error);
    bool writeIsDue() const;

    const ScanPlan& m_plan;
    frontend::ListingStyle m_style;
    ResultLimits m_limits;
    Console& m_console;
    const platform::OutputFolder* m_folder;
    std::optional<frontend::SaveNames> m_names;

    mutable std::mutex m_lock;
    std::condition_variable m_turn;
    std::vector<Slot> m_slots;
    std::unique_ptr<SourceProgress[]> m_sources;
    std::size_t m_head = 0;
    std::atomic<std::size_t> m_headSeen{0};
    std::atomic<bool> m_stop{false};
    std::string m_text;
    std::atomic<bool> m_hasText{false};
    std::atomic<std::chrono::steady_clock::rep> m_lastWrite;  // the clock's count at the last write
    bool m_outputBroken = false;
    bool m_sourceFailed = false;
    bool m_runFailed = false;
};

}  // namespace cli
