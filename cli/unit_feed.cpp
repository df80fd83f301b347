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
    : m_options(options), m_settings(settings), m_results(results), m_console(console) {}

std::optional<TakenUnit> UnitFeed::take() {
    const std::lock_guard lock(m_lock);
    // Waiting here holds the others back too: none of them could start a unit either.
    m_results.waitForRoom(m_nextUnit, m_settings.window);
    while (m_parts.empty()) {
        if (!openNextLocked()) return std::nullopt;
    }
    TakenUnit unit;
    unit.index = m_nextUnit++;
    unit.source = m_source;
    unit.range = m_parts.front().range;
    m_parts.pop_front();
    if (!m_source->error) {
        unit.length = m_open.length;
        try {
            // The last part takes the source over; the others read through handles of their own.
            unit.file = m_parts.empty() ? std::move(m_open.file) : m_open.file.duplicate();
        } catch (const platform::FileError& error) {
            // Out of descriptors for this part only; the run goes on, as for any unreadable source.
            unit.source = std::make_shared<SourceRecord>();
            unit.source->path = m_source->path;
            unit.source->error = error;
        }
    }
    m_results.begin(unit.index, unit.source);
    return unit;
}

bool UnitFeed::openNextLocked() {
    for (;;) {
        if (m_walk) {
            std::optional<platform::WalkEntry> entry = m_walk->next();
            if (!entry) {
                m_walk.reset();
                continue;
            }
            if (entry->error) {
                queueFailureLocked(entry->path, *entry->error);
            } else {
                queueSourceLocked(entry->path, std::move(entry->source));
            }
            return true;
        }
        if (m_nextOperand == m_options.sources.size()) return false;
        const std::string& operand = m_options.sources[m_nextOperand++];
        if (walks(m_options, operand)) {
            m_walk = std::make_unique<platform::FolderWalk>(operand, m_options.outDir.value_or(""),
                                                            platform::WalkOpening::Files);
            continue;
        }
        try {
            platform::SourceFile source = platform::openSource(operand);
            m_console.addTotal(scannedBytes(m_options.range, source.length));
            queueSourceLocked(operand, std::move(source));
        } catch (const platform::FileError& error) {
            queueFailureLocked(operand, error);
        }
        return true;
    }
}

void UnitFeed::queueSourceLocked(const std::string& path, platform::SourceFile source) {
    m_source = std::make_shared<SourceRecord>();
    m_source->path = path;
    m_open = std::move(source);
    for (const auto& range : unitRanges(m_options.range, m_open.length, m_settings.jobs)) {
        m_parts.push_back({range});
    }
}

void UnitFeed::queueFailureLocked(const std::string& path, const platform::FileError& error) {
    m_source = std::make_shared<SourceRecord>();
    m_source->path = path;
    m_source->error = error;
    m_open = platform::SourceFile{};
    m_parts.push_back({std::nullopt});
}

}  // namespace cli
