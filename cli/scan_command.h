// imsift-scan as a function of its arguments and streams, so that it can be run and checked in
// the same process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/scan_host.h"

namespace cli {

inline constexpr int kExitFinished = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs the scan for `args` (without the program name); returns the exit status.
int runScanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   ProgressBar bar);

}  // namespace cli
