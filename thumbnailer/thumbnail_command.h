// imsift-thumbnailer -s SIZE INPUT OUTPUT: a PNG thumbnail of a Windows program's own icon for
// the desktop's file manager (the freedesktop thumbnailer convention).
#pragma once

#include <string>
#include <vector>

namespace thumbnailer {

inline constexpr int kThumbnailMade = 0;
inline constexpr int kNoThumbnail = 1;  // no icon, unreadable input, or OUTPUT not written
inline constexpr int kUsageError = 2;

// Runs the command over `args` (after the program's name); messages go to standard error.
int runThumbnailer(const std::vector<std::string>& args);

}  // namespace thumbnailer
