// The command line of imsift-scan: options parsed the standard way (getopt_long), then the
// FILEs and folders to scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/search_options.h"
#include "frontend/listing_line.h"

namespace cli {

enum class Request { Scan, Help, Version };
using frontend::ListingFormat;
enum class Recursion { Off, On };
enum class Progress { WhenTerminal, Off };

struct ScanOptions {
    Request request = Request::Scan;
    engine::SearchMethod method = engine::SearchMethod::FileHeader;
    engine::Validation validation = engine::Validation::Off;
    std::optional<std::string> outDir;
    Progress progress = Progress::WhenTerminal;
    ListingFormat format = ListingFormat::Tabs;
    frontend::ResourceColumns resources = frontend::ResourceColumns::Hidden;
    frontend::Repeats repeats = frontend::Repeats::Listed;
    frontend::GroupMembers members = frontend::GroupMembers::Listed;
    Recursion recursion = Recursion::Off;
    int jobs = 0;  // 0: one per usable processor, at most 8
    std::optional<std::int64_t> limit;
    std::optional<engine::ScanRange> range;
    std::vector<std::string> sources;
};

// What parsing gave: the options, or the one-line reason the command line is not usable.
struct ParsedOptions {
    std::optional<ScanOptions> options;
    std::string error;
};

inline constexpr int kMostJobs = 1024;

// Parses the arguments after the program name; options may come before, between or after the
// FILEs, and "--" ends them.
ParsedOptions parseScanOptions(const std::vector<std::string>& args);

}  // namespace cli
