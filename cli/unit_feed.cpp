// UnitFeed: one thread at a time walks (the operands and the folder walk), outside the lock that
// guards the queues, and starts the units of what it finds in order, so units are numbered in
// the order a single thread meets them; the others meanwhile take what is queued.
#include "cli/unit_feed.h"

#include <algorithm>

#include "cli/scan_plan.h"
#include "platform/file_services.h"

namespace cli {
namespace {

bool walks(const ScanOptions& options, const std::string& operand) {
    return options.recursion == Recursion::On && platform::isDirectory(operand);
}

// The bytes a source of `length` gives to the scan: all of it, or what the range takes of it.
std::int64_t scannedBytes(const std::optional<engine::ScanRange>& range, std::int64_t length) {
    if (!range) return length;
    const std::int64_t offset = std::min(range->offset, length);
    return std::min(range->length, length - offset);
}

}  // namespace

bool listsSeveralSources(const ScanOptions& options) {
    if (options.sources.size() > 1) return true;
    return std::any_of(options.sources.begin(), options.sources.end(),
                       [&](const std::string& operand) { return walks(options, operand); });
}

std::int64_t walkedBytes(const ScanOptions& options) {
    std::int64_t total = 0;
    for (const std::string& operand : options.sources) {
        if (!walks(options, operand)) continue;
        platform::FolderWalk walk(operand, options.outDir.value_or(""), platform::WalkOpening::SizesOnly);
        while (std::optional<platform::WalkEntry> entry = walk.next()) {
            if (!entry->error) total += scannedBytes(options.range, entry->size);
        }
    }
    return total;
}

UnitFeed::UnitFeed(const ScanOptions& options, FeedSettings settings, OrderedResults& results,
                   Console& console)
    : m_options(options), m_settings(settings), m_results(results), m_console(console) {
    // Room for one more unit, made by a unit listed, wakes one thread waiting; under the lock, so
    // that a thread between its look and its wait cannot miss it.
    m_results.onListed([this] {
        if (m_waiting > 0) {
            { const std::lock_guard lock(m_lock); }
            m_partsQueued.notify_one();
        }
    });
}

std::deque<UnitFeed::Part>::iterator UnitFeed::partBeforeLocked(const Backlog& backlog) {
    const auto key = [](const Part& part) { return std::pair(part.source->order, part.index); };
    const auto first = std::min_element(m_parts.begin(), m_parts.end(),
                                        [&](const Part& a, const Part& b) { return key(a) < key(b); });
    if (first == m_parts.end() || backlog.empty()) return first;
    return key(*first) < std::pair(backlog.front().taken.source->order, std::size_t{0}) ? first
                                                                                        : m_parts.end();
}

std::optional<TakenUnit> UnitFeed::take(Backlog& backlog) {
    // A thread always takes the unit that comes first in the listing of those it may take: the
    // unit in turn never waits for files, but the others may, so a unit in turn left queued
    // behind a thread that waits would stop the run. A part queued after the look below without
    // the lock is taken by the thread that queued it, once its own part is done.
    if (backlog.empty() || m_partCount > 0) {
        std::unique_lock lock(m_lock);
        for (;;) {
            if (const auto first = partBeforeLocked(backlog); first != m_parts.end()) {
                Part part = std::move(*first);
                m_parts.erase(first);
                --m_partCount;
                lock.unlock();
                return partTaken(part);
            }
            if (!backlog.empty()) break;
            if (m_results.stopping()) return std::nullopt;
            const bool room = m_results.unitsAhead() < m_settings.window;
            if (!m_ready.empty()) {
                // A few sources at once, so that the threads take the lock a few times less often.
                while (!m_ready.empty() && backlog.size() < kSourcesTakenAtOnce) {
                    backlog.push_back(std::move(m_ready.front()));
                    m_ready.pop_front();
                    ++m_opening;
                }
                // The next turn of the walk is walked while the others still have sources to take:
                // a walk begun only once none was left kept them waiting for it (5,400 waits over
                // /usr/lib and /usr/share at eight threads).
                if (!m_walking && !m_walked && room && m_ready.size() < kSourcesWalkedAtOnce)
                    walkLocked(lock, backlog);
                break;
            }
            if (!m_walking && !m_walked && room) {
                walkLocked(lock, backlog);
                continue;
            }
            // Nothing left to start and nothing being opened: no part can come any more.
            if (m_walked && m_opening == 0) return std::nullopt;
            // Waits for what another thread is walking or cutting, or for room; each of those
            // wakes the waiters under the lock. The timeout is only a guard.
            ++m_waiting;
            m_partsQueued.wait_for(lock, std::chrono::milliseconds(50));
            --m_waiting;
        }
    }
    Reserved reserved = std::move(backlog.front());
    backlog.pop_front();
    openSource(reserved.pending, reserved.taken);
    // The threads waiting for the run's end learn that no part can come any more. The lock is
    // taken only then (with many small files the threads queued on it for every source), and
    // always then: a thread between its look and its wait holds it, so it cannot miss the wake-up
    // (a count of waiters read without the lock could miss it, and leave it to its timeout).
    if (--m_opening == 0 && m_walked) {
        { const std::lock_guard lock(m_lock); }
        m_partsQueued.notify_all();
    }
    return std::move(reserved.taken);
}

TakenUnit UnitFeed::partTaken(const Part& part) {
    TakenUnit taken{part.unit, part.source, part.range, {}, part.open->length};
    try {
        taken.file = part.open->file.duplicate();
    } catch (const platform::FileError& error) {
        // Out of descriptors for this part: it fails like an unreadable source would.
        taken.source = std::make_shared<SourceRecord>();
        taken.source->path = part.source->path;
        taken.source->error = error;
    }
    return taken;
}

void UnitFeed::walkLocked(std::unique_lock<std::mutex>& lock, Backlog& backlog) {
    m_walking = true;
    lock.unlock();
    // The walk (reading folders, opening them) runs without the lock: only this thread walks, and
    // the others take parts and sources meanwhile.
    // As many as the window has room for, started together: one take of the results' lock.
    const std::size_t ahead = m_results.unitsAhead();
    const std::size_t room = ahead < m_settings.window ? m_settings.window - ahead : 0;
    std::vector<Pending> pendings;
    std::vector<std::shared_ptr<SourceRecord>> sources;
    bool done = false;
    while (pendings.size() < std::min(kSourcesWalkedAtOnce, room) && !m_results.stopping()) {
        std::optional<Pending> pending = nextSource();
        if (!pending) {
            done = true;
            break;
        }
        auto source = std::make_shared<SourceRecord>();
        source->path = pending->path;
        source->error = pending->error;
        sources.push_back(source);
        pendings.push_back(std::move(*pending));
    }
    std::vector<Reserved> found;
    found.reserve(sources.size());
    if (!sources.empty()) {
        const std::vector<OrderedResults::Unit> units = m_results.begin(sources);
        for (std::size_t i = 0; i < units.size(); ++i) {
            found.push_back({std::move(pendings[i]), TakenUnit{units[i], sources[i], std::nullopt, {}, 0}});
        }
    }
    lock.lock();
    m_walking = false;
    m_walked = done;
    std::size_t i = 0;
    for (; i < found.size() && backlog.size() < kSourcesTakenAtOnce; ++i) {
        backlog.push_back(std::move(found[i]));
        ++m_opening;
    }
    for (; i < found.size(); ++i) m_ready.push_back(std::move(found[i]));
    if (m_waiting > 0 && (!m_ready.empty() || m_walked)) m_partsQueued.notify_all();
}

std::optional<UnitFeed::Pending> UnitFeed::nextSource() {
    for (;;) {
        if (m_walk) {
            std::optional<platform::WalkEntry> entry = m_walk->next();
            if (!entry) {
                m_walk.reset();
                continue;
            }
            Pending pending{entry->path, std::nullopt, entry->error};
            if (!entry->error) pending.walked = std::move(entry);
            return pending;
        }
        if (m_nextOperand == m_options.sources.size()) return std::nullopt;
        const std::string& operand = m_options.sources[m_nextOperand++];
        if (walks(m_options, operand)) {
            m_walk = std::make_unique<platform::FolderWalk>(operand, m_options.outDir.value_or(""),
                                                            platform::WalkOpening::Files);
            continue;
        }
        return Pending{operand, std::nullopt, std::nullopt};
    }
}

void UnitFeed::openSource(const Pending& pending, TakenUnit& taken) {
    if (taken.source->error) return;
    platform::SourceFile opened;
    try {
        opened =
            pending.walked ? platform::openWalkedFile(*pending.walked) : platform::openSource(pending.path);
    } catch (const platform::FileError& error) {
        taken.source->error = error;
        return;
    }
    if (!pending.walked) m_console.addTotal(scannedBytes(m_options.range, opened.length));
    const auto ranges = unitRanges(m_options.range, opened.length, m_settings.jobs);
    taken.range = ranges.front();
    taken.length = opened.length;
    if (ranges.size() == 1) {
        taken.file = std::move(opened.file);
        return;
    }
    const std::vector<OrderedResults::Unit> units = m_results.insertAfter(taken.unit, ranges.size() - 1);
    try {
        taken.file = opened.file.duplicate();
    } catch (const platform::FileError& error) {
        taken.source->error = error;
    }
    auto shared = std::make_shared<platform::SourceFile>(std::move(opened));
    {
        const std::lock_guard lock(m_lock);
        for (std::size_t i = 0; i < units.size(); ++i) {
            m_parts.push_back({units[i], taken.source, shared, *ranges[i + 1], i + 1});
        }
        m_partCount += units.size();
    }
    if (m_waiting > 0) m_partsQueued.notify_all();
}

}  // namespace cli
