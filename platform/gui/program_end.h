// Ending the program at once, from anywhere (a Close button's handler, deep inside nested event loops):
// the registered cleanups run, every window goes, and the process exits with the status.
#pragma once

#include <functional>

namespace platform {

// Registers a cleanup that End runs (last registered first) before the process exits.
void atEnd(std::function<void()> cleanup);

// Runs the cleanups, hides every window and exits the process with the status; it does not return.
// Given `leave`, it instead runs the cleanups, unloads every form (ending their Shows), calls `leave`
// with the status and returns (a test observes "the program ended" so).
void End(int status = 0, const std::function<void(int status)>& leave = {});

}  // namespace platform
