// Where the help file lives: "imsift32.hlp" in the program's own directory.
#pragma once

#include <string>

namespace mainwindow {

inline constexpr const char* kHelpFileName = "imsift32.hlp";

// Returns the help file's path in programDir, adding the '/' separator only when programDir lacks one.
std::string helpFilePathFor(const std::string& programDir);

}  // namespace mainwindow
