// imsift-scan as a function of its arguments and streams, so that it can be run and checked in
// the same process.
#pragma once

#include <string>
#include <vector>

#include "cli/console.h"

namespace cli {

inline constexpr int kExitFinished = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs imsift-scan with `args` (without the program name); returns the exit status. Every file it
// saves is on disk before it returns.
int runScanCommand(const std::vector<std::string>& args, const CommandStreams& streams);

}  // namespace cli
