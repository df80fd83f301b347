// How a source is cut into units of work for the threads: consecutive parts of about an equal
// share, so that the threads finish together and none holds much that is not yet listed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/search_options.h"

namespace cli {

// Parts of a source smaller than this are not worth a thread of their own.
inline constexpr std::int64_t kSmallestPart = std::int64_t{1} << 20;
// Parts stay at most this long, so that a thread that is ahead never holds much unlisted, and
// the threads end together: parts of one source take unlike times (programs' code holds far more
// candidates than their data), and with a few large parts a thread finished waits for the last
// (on 1 GiB, parts of 64 MiB kept eight threads busy about 60 % of the time).
inline constexpr std::int64_t kLargestPart = std::int64_t{16} << 20;

// Splits `whole` into consecutive ranges for `jobs` threads: `whole` itself for one job or a short
// range, else parts of about whole.length / jobs bytes, kept between kSmallestPart and kLargestPart.
std::vector<engine::ScanRange> splitForJobs(engine::ScanRange whole, int jobs);

// The units of a source of `length` bytes: no range (the whole source) when one thread scans it
// whole, else its parts, cut to the --range `asked` if there is one.
std::vector<std::optional<engine::ScanRange>> unitRanges(const std::optional<engine::ScanRange>& asked,
                                                         std::int64_t length, int jobs);

}  // namespace cli
