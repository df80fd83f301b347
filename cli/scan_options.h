// The command line of imsift-scan: `[--method file|info] [--out DIR] FILE`, or `--help`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/header_search.h"

namespace cli {

struct ScanOptions {
    engine::SearchMethod method = engine::SearchMethod::FileHeader;
    std::optional<std::string> outDir;
    std::string source;
    bool help = false;
};

// What parsing gave: the options, or the reason the command line is not usable.
struct ParsedOptions {
    std::optional<ScanOptions> options;
    std::string error;
};

// Parses the arguments after the program name.
ParsedOptions parseScanOptions(const std::vector<std::string>& args);

inline constexpr const char* kUsage =
    "usage: imsift-scan [--method file|info] [--out DIR] FILE\n"
    "Finds BMP images stored inside FILE and lists each one found on standard output as\n"
    "  position<TAB>size<TAB>width<TAB>height<TAB>bitcount\n"
    "  --method file  look for 14-byte BMP file headers (default)\n"
    "  --method info  look for 40-byte bitmap information headers\n"
    "  --out DIR      also write each image to DIR as \"FILE BMPnn.bmp\"; never overwrites\n"
    "  --help         show this help\n"
    "Exit status: 0 when the scan finished, 1 when FILE cannot be read or an image cannot be\n"
    "written, 2 on a usage error.\n";

}  // namespace cli
