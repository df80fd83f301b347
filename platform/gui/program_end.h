// Ending the program at once, from anywhere (a Close button's handler, deep inside nested event loops):
// the registered cleanups run, every window goes, and the process exits with the status.
#pragma once

#include <functional>

namespace platform {

// Registers a cleanup that End runs (last registered first) before the process exits.
void atEnd(std::function<void()> cleanup);

// Runs the cleanups, hides every window and exits the process with the status; it does not return.
// With a test handler installed it instead runs the cleanups, unloads every form (ending modal Shows),
// calls the handler with the status and returns.
void End(int status = 0);

// Replaces the process exit by the handler (tests observe "the program ended"); {} undoes it.
void setEndHandlerForTesting(std::function<void(int status)> handler);

}  // namespace platform
