// OrderedResults: one lock over the slots, the listing buffer and the names. The listing goes
// out in writes of up to 64 KiB, and at least every 100 ms while there is some, so a reader of a
// pipe sees lines promptly and a closed one stops the run soon.
#include "cli/ordered_results.h"

#include <algorithm>

#include "cli/failure_text.h"

namespace cli {
namespace {

constexpr std::size_t kWriteSize = 64 << 10;
constexpr auto kWriteInterval = std::chrono::milliseconds(100);

}  // namespace

OrderedResults::OrderedResults(const frontend::ListingStyle& style, ResultLimits limits, Console& console,
                               const platform::OutputFolder* folder)
    : m_style(style),
      m_limits(limits),
      m_console(console),
      m_folder(folder),
      m_lastWrite(std::chrono::steady_clock::now().time_since_epoch().count()) {
    if (folder != nullptr) m_names.emplace(*folder);
    m_text.reserve(kWriteSize + 4096);
}

ResultSlot& OrderedResults::emplaceLocked(std::list<ResultSlot>::iterator at,
                                          std::shared_ptr<SourceRecord> source) {
    ResultSlot& slot = *m_slots.emplace(at);
    slot.source = std::move(source);
    return slot;
}

std::vector<OrderedResults::Unit> OrderedResults::begin(std::vector<std::shared_ptr<SourceRecord>> sources) {
    std::vector<Unit> units;
    units.reserve(sources.size());
    const std::lock_guard lock(m_lock);
    for (std::shared_ptr<SourceRecord>& source : sources) {
        if (m_limits.imagesPerSource == 0) source->complete = true;
        source->order = m_sourcesBegun++;
        units.push_back(&emplaceLocked(m_slots.end(), std::move(source)));
    }
    m_unitsAhead += units.size();
    m_headSeen = headLocked();
    return units;
}

std::vector<OrderedResults::Unit> OrderedResults::insertAfter(Unit unit, std::size_t count) {
    const std::lock_guard lock(m_lock);
    std::vector<Unit> units;
    auto at =
        std::find_if(m_slots.begin(), m_slots.end(), [&](const ResultSlot& slot) { return &slot == unit; });
    ++at;
    for (std::size_t i = 0; i < count; ++i) units.push_back(&emplaceLocked(at, unit->source));
    m_unitsAhead += count;
    return units;
}

void OrderedResults::reserveFile(Unit unit) {
    std::unique_lock lock(m_lock);
    // The unit in turn links each file as it hands it over, so it never waits on the others.
    ++m_waiting;
    m_turn.wait(lock, [&] {
        return unit == headLocked() || m_stop || m_filesBeingWritten < m_limits.filesBeingWritten;
    });
    --m_waiting;
    ++m_filesBeingWritten;
}

void OrderedResults::fileDropped() {
    const std::lock_guard lock(m_lock);
    --m_filesBeingWritten;
    wakeLocked();
}

void OrderedResults::add(Unit unit, PendingImage image) {
    std::unique_lock lock(m_lock);
    if (m_stop) {
        --m_filesBeingWritten;
        return;
    }
    if (unit == headLocked()) {
        commitLocked(*unit, image);
        return;
    }
    unit->queue.push_back(std::move(image));
}

void OrderedResults::add(Unit unit, LineBatch lines) {
    std::unique_lock lock(m_lock);
    if (m_stop) return;
    if (unit == headLocked()) {
        commitLocked(*unit, lines);
        return;
    }
    unit->batchBytes += lines.text.size();
    unit->batches.push_back(std::move(lines));
    ++m_waiting;
    m_turn.wait(lock, [&] {
        return unit == headLocked() || m_stop || unit->batchBytes < m_limits.queuedBytesPerUnit;
    });
    --m_waiting;
}

void OrderedResults::finish(Unit unit, std::optional<platform::FileError> failure) {
    // A unit not in turn only marks itself finished, without the lock: with many small files the
    // threads queued on it for every one. The unit in turn, moving on, names the next one in turn
    // and then looks at its mark again, and a unit looks at which one is in turn after setting
    // its mark, so one of the two always moves the listing on. `unit` may be gone once marked:
    // only its address is compared.
    unit->failure = std::move(failure);
    unit->finished = true;
    if (unit != m_headSeen) return;
    const std::lock_guard lock(m_lock);
    if (unit == headLocked()) advanceLocked();
}

void OrderedResults::writeFailed(Unit unit, const platform::FileError& error) {
    const std::lock_guard lock(m_lock);
    if (unit == headLocked()) {
        stopLocked(error);
    } else if (!unit->writeFailure) {
        unit->writeFailure = error;
    }
}

void OrderedResults::wakeLocked() {
    // Waking only when someone waits: with many small units, a wake-up for each costs more than the units.
    if (m_waiting > 0) m_turn.notify_all();
}

void OrderedResults::flushSoon(Unit unit) {
    if (!m_hasText || unit != m_headSeen) return;
    if (!writeIsDue()) return;
    const std::lock_guard lock(m_lock);
    flushLocked();
}

void OrderedResults::flush() {
    const std::lock_guard lock(m_lock);
    flushLocked();
}

void OrderedResults::commitLocked(ResultSlot& slot, PendingImage& image) {
    SourceRecord& source = *slot.source;
    // Linked or dropped here: either way the file is no longer being written.
    --m_filesBeingWritten;
    wakeLocked();
    if (m_stop || source.complete) {
        image.file = platform::NewFile{};
        return;
    }
    // A repeat of a picture already listed for this source goes, file and all, as if not found.
    if (m_style.repeats == frontend::Repeats::Hidden && !source.digests.insert(image.image.digest).second) {
        image.file = platform::NewFile{};
        return;
    }
    const std::string& path = source.path;
    std::string saved;
    if (image.refusal != nullptr) {
        m_console.message("cannot save the image at offset " + std::to_string(image.image.candidate - 1) +
                          " of " + path + ": " + image.refusal);
        m_runFailed = true;
    } else if (m_names) {
        try {
            saved = m_names->save(image.file, path, engine::fileEnding(image.image.kind));
        } catch (const platform::FileError& error) {
            image.file = platform::NewFile{};
            stopLocked(error);
            return;
        }
    }
    frontend::appendListingLine(m_text, m_style, image.image, path, m_names ? &saved : nullptr);
    m_hasText = true;
    if (m_limits.imagesPerSource && ++source.listed >= *m_limits.imagesPerSource) source.complete = true;
    if (m_text.size() >= kWriteSize) flushLocked();
}

void OrderedResults::commitLocked(ResultSlot& slot, const LineBatch& lines) {
    SourceRecord& source = *slot.source;
    if (m_stop || source.complete || lines.lineEnds.empty()) return;
    std::size_t count = lines.lineEnds.size();
    if (m_limits.imagesPerSource) {
        count = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count),
                                                                *m_limits.imagesPerSource - source.listed));
    }
    if (count == 0) return;
    m_text.append(lines.text, 0, lines.lineEnds[count - 1]);
    m_hasText = true;
    source.listed += static_cast<std::int64_t>(count);
    if (m_limits.imagesPerSource && source.listed >= *m_limits.imagesPerSource) source.complete = true;
    if (m_text.size() >= kWriteSize) flushLocked();
}

void OrderedResults::commitQueueLocked(ResultSlot& slot) {
    for (PendingImage& image : slot.queue) commitLocked(slot, image);
    for (const LineBatch& lines : slot.batches) commitLocked(slot, lines);
    // Give the memory back: a unit that was far ahead may have queued a lot.
    std::vector<PendingImage>().swap(slot.queue);
    std::vector<LineBatch>().swap(slot.batches);
    slot.batchBytes = 0;
    if (slot.writeFailure) stopLocked(*slot.writeFailure);
}

void OrderedResults::dropQueueLocked(ResultSlot& slot) {
    m_filesBeingWritten -= slot.queue.size();
    std::vector<PendingImage>().swap(slot.queue);
    std::vector<LineBatch>().swap(slot.batches);
}

void OrderedResults::advanceLocked() {
    for (;;) {
        listFinishedLocked();
        m_headSeen = headLocked();
        // A unit marked finished before it saw itself in turn is moved on here.
        if (m_slots.empty() || !m_slots.front().finished) break;
    }
    wakeLocked();
    if (m_listed) m_listed();
    if (writeIsDue()) flushLocked();
}

void OrderedResults::listFinishedLocked() {
    while (!m_slots.empty() && m_slots.front().finished) {
        ResultSlot& done = m_slots.front();
        SourceRecord& source = *done.source;
        if (done.failure && !source.complete && !m_stop) {
            m_console.message(failureText(*done.failure));
            m_sourceFailed = true;
            // The rest of a source that failed is not listed, as a scan by one thread would stop there.
            source.complete = true;
        }
        dropQueueLocked(done);
        m_slots.pop_front();
        --m_unitsAhead;
        if (!m_slots.empty()) commitQueueLocked(m_slots.front());
    }
}

void OrderedResults::flushLocked() {
    // Lines already listed go out even after an image failed to save: they name files that exist.
    if (m_text.empty() || m_outputBroken) return;
    try {
        m_console.output(m_text);
    } catch (const platform::FileError& error) {
        m_outputBroken = true;
        stopLocked(error);
    }
    m_text.clear();
    m_hasText = false;
    m_lastWrite = std::chrono::steady_clock::now().time_since_epoch().count();
}

bool OrderedResults::writeIsDue() const {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return now - m_lastWrite >=
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(kWriteInterval).count();
}

void OrderedResults::stopLocked(const platform::FileError& error) {
    if (m_stop) return;
    m_stop = true;
    m_runFailed = true;
    m_console.message(failureText(error));
    wakeLocked();
}

}  // namespace cli
