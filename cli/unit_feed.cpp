// UnitFeed: one lock over the operands, the walk and the parts of the source being cut. Sources
// are opened under it, in order, so units are numbered in the order a single thread meets them.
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
    m_results.onListed([this] {
        if (m_waiting > 0) m_partsQueued.notify_all();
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
            if (!backlog.empty()) break;
            if (m_results.stopping()) return std::nullopt;
            // A few sources at once, so that the threads take the lock a few times less often.
            while (backlog.size() < kSourcesTakenAtOnce && m_results.unitsAhead() < m_settings.window) {
                std::optional<Pending> pending = nextSourceLocked();
                if (!pending) break;
                auto source = std::make_shared<SourceRecord>();
                source->path = pending->path;
                source->error = pending->error;
                const OrderedResults::Unit unit = m_results.begin(source);
                backlog.push_back({std::move(*pending), TakenUnit{unit, source, std::nullopt, {}, 0}});
                ++m_opening;
            }
            if (!backlog.empty()) break;
            // No source left, or no room: parts another thread is still cutting may yet come, and
            // units listed free the room. The timeout covers a wake-up between the look and the wait.
            if (m_opening == 0 && m_results.unitsAhead() < m_settings.window) return std::nullopt;
            ++m_waiting;
            m_partsQueued.wait_for(lock, std::chrono::milliseconds(1));
            --m_waiting;
        }
    }
    Reserved reserved = std::move(backlog.front());
    backlog.pop_front();
    openSource(reserved.pending, reserved.taken);
    // Not under the lock: taking it once more for each source costs the threads more than the
    // rare wake-up it would make sure of, which the waiters' timeout covers.
    --m_opening;
    if (m_waiting > 0) m_partsQueued.notify_all();
    return std::move(reserved.taken);
}

std::optional<UnitFeed::Pending> UnitFeed::nextSourceLocked() {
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
    const std::lock_guard lock(m_lock);
    for (std::size_t i = 0; i < units.size(); ++i) {
        m_parts.push_back({units[i], taken.source, shared, *ranges[i + 1], i + 1});
    }
    m_partCount += units.size();
}

}  // namespace cli
