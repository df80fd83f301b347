// How many files the process may hold open: the soft limit raised to the hard one, as programs
// that open many files at once do, so that a budget can be set well under it.
#pragma once

#include <cstddef>

namespace platform {

// Raises the soft RLIMIT_NOFILE to the hard limit (where the system allows) and returns the soft
// limit then in force.
std::size_t raiseDescriptorLimit();

}  // namespace platform
