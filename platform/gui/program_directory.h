// Where the running program lives, for the files installed beside it (the help file).
#pragma once

#include <string>

namespace platform {

// Returns the directory of the running executable, without a trailing '/' (except for "/" itself).
std::string ProgramDirectory();

}  // namespace platform
