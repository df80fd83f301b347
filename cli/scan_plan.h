// What a run scans, in the order the sources were named: each source found (folders walked with
// -r), or why it cannot be scanned, and the units of work that the threads take in turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/scan_options.h"
#include "engine/search_options.h"
#include "platform/file_error.h"

namespace cli {

struct PlannedSource {
    std::string path;  // as named, or as the walk reached it: the listing's source column
    std::int64_t length = 0;
    std::optional<platform::FileError> error;  // set when it cannot be scanned at all
};

// A source, or one consecutive part of it; a whole source has no range.
struct ScanUnit {
    std::size_t source = 0;
    std::optional<engine::ScanRange> range;
};

struct ScanPlan {
    std::vector<PlannedSource> sources;
    std::vector<ScanUnit> units;  // in file order within each source, sources in order
    bool severalSources = false;  // more than one operand, or a folder: lines carry the source
};

// Parts of a source smaller than this are not worth a thread of their own.
inline constexpr std::int64_t kSmallestPart = std::int64_t{1} << 20;
// Parts stay at most this long, so that a thread that is ahead never holds much unlisted.
inline constexpr std::int64_t kLargestPart = std::int64_t{64} << 20;

// Splits `whole` into consecutive ranges for `jobs` threads: `whole` itself for one job or a short
// range, else parts of about whole.length / jobs bytes, kept between kSmallestPart and kLargestPart.
std::vector<engine::ScanRange> splitForJobs(engine::ScanRange whole, int jobs);

// Finds the sources that `options` names and splits them into units for `jobs` threads. A walk
// leaves out the --out folder, so that images saved by an earlier run are not found again.
ScanPlan planScan(const ScanOptions& options, int jobs);

}  // namespace cli
