// planScan: operands to sources (walking folders with -r), then sources to units.
#include "cli/scan_plan.h"

#include <algorithm>

#include "platform/file_services.h"
#include "platform/folder_walk.h"

namespace cli {
namespace {

void addSource(ScanPlan& plan, const std::string& path) {
    PlannedSource source{path, 0, std::nullopt};
    try {
        source.length = platform::fileLength(path);
    } catch (const platform::FileError& error) {
        source.error = error;
    }
    plan.sources.push_back(std::move(source));
}

// The part of the source that a --range asks for, cut at its end; the whole source without one.
engine::ScanRange wantedRange(const std::optional<engine::ScanRange>& asked, std::int64_t length) {
    if (!asked) return {0, length};
    const std::int64_t offset = std::min(asked->offset, length);
    return {offset, std::min(asked->length, length - offset)};
}

}  // namespace

std::vector<engine::ScanRange> splitForJobs(engine::ScanRange whole, int jobs) {
    if (jobs <= 1 || whole.length < 2 * kSmallestPart) return {whole};
    const std::int64_t perJob = (whole.length + jobs - 1) / jobs;
    const std::int64_t part = std::clamp(perJob, kSmallestPart, kLargestPart);
    std::vector<engine::ScanRange> parts;
    for (std::int64_t at = 0; at < whole.length; at += part) {
        parts.push_back({whole.offset + at, std::min(part, whole.length - at)});
    }
    return parts;
}

ScanPlan planScan(const ScanOptions& options, int jobs) {
    ScanPlan plan;
    for (const std::string& operand : options.sources) {
        if (options.recursion == Recursion::On && platform::isDirectory(operand)) {
            plan.severalSources = true;
            for (const platform::WalkEntry& entry :
                 platform::regularFilesUnder(operand, options.outDir.value_or(""))) {
                if (entry.error) {
                    plan.sources.push_back({entry.path, 0, entry.error});
                } else {
                    addSource(plan, entry.path);
                }
            }
        } else {
            addSource(plan, operand);
        }
    }
    plan.severalSources = plan.severalSources || options.sources.size() > 1;
    for (std::size_t i = 0; i < plan.sources.size(); ++i) {
        const PlannedSource& source = plan.sources[i];
        if (source.error || (jobs <= 1 && !options.range)) {
            plan.units.push_back({i, std::nullopt});
            continue;
        }
        const auto parts = splitForJobs(wantedRange(options.range, source.length), jobs);
        if (parts.size() == 1 && !options.range) {
            plan.units.push_back({i, std::nullopt});
            continue;
        }
        for (const engine::ScanRange& part : parts) plan.units.push_back({i, part});
    }
    return plan;
}

}  // namespace cli
