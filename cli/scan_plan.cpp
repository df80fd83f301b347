// splitForJobs and unitRanges.
#include "cli/scan_plan.h"

#include <algorithm>

namespace cli {
namespace {

// The part of the source that a --range asks for, cut at its end; the whole source without one.
engine::ScanRange wantedRange(const std::optional<engine::ScanRange>& asked, std::int64_t length) {
    if (!asked) return {0, length};
    // An offset past the end gives an empty range there: 150:10 of 100 bytes becomes {100, 0}.
    const std::int64_t offset = std::min(asked->offset, length);
    return {offset, std::min(asked->length, length - offset)};
}

}  // namespace

std::vector<engine::ScanRange> splitForJobs(engine::ScanRange whole, int jobs) {
    // An empty range also comes back as one part, so callers can take the first.
    if (jobs <= 1 || whole.length < 2 * kSmallestPart) return {whole};
    const std::int64_t perJob = (whole.length + jobs - 1) / jobs;
    // 3 MiB for 8 jobs is 384 KiB each, raised to 1 MiB: 3 parts. 1 GiB for 4 jobs is 256 MiB
    // each, cut to 64 MiB: 16 parts.
    const std::int64_t part = std::clamp(perJob, kSmallestPart, kLargestPart);
    std::vector<engine::ScanRange> parts;
    for (std::int64_t at = 0; at < whole.length; at += part) {
        parts.push_back({whole.offset + at, std::min(part, whole.length - at)});
    }
    return parts;
}

std::vector<std::optional<engine::ScanRange>> unitRanges(const std::optional<engine::ScanRange>& asked,
                                                         std::int64_t length, int jobs) {
    if (jobs <= 1 && !asked) return {std::nullopt};
    const auto parts = splitForJobs(wantedRange(asked, length), jobs);
    // A single part of an asked range stays explicit, since nullopt would scan the whole source.
    if (parts.size() == 1 && !asked) return {std::nullopt};
    return {parts.begin(), parts.end()};
}

}  // namespace cli
