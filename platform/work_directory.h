// The running instance's private directory for its work file: created on first use with mode
// 0700, never shared with another running copy, removed when the program ends.
#pragma once

#include <string>

namespace platform {

// The private directory's path, created on the first call under $XDG_RUNTIME_DIR (or the user's
// cache directory when that is unset). Empty when no such directory can be made.
std::string workDirectory();

// Removes the private directory and what it holds, if it was made. Also runs at normal exit.
void removeWorkDirectory();

}  // namespace platform
