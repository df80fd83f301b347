// How often long work off the window's thread hands over to the windows: the program runs one event
// loop (QApplication::exec), and a search or a saving on a thread of its own gives the window what it
// has at most this often.
#pragma once

#include <chrono>

namespace platform {

// Well under what a person notices, and seldom enough that a search over a large source is not slowed
// by handing over.
inline constexpr std::chrono::milliseconds kYieldInterval{16};

}  // namespace platform
