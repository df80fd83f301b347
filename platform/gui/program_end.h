// Ending the program at once, from any handler: the registered cleanups run, every window goes, and the
// program's event loop returns the status from main.
#pragma once

#include <functional>

namespace platform {

// Registers a cleanup that End runs (last registered first) before the process exits.
void atEnd(std::function<void()> cleanup);

// Runs the cleanups, hides every window and makes the running event loop return the status (exits the
// process with it when no loop runs yet); the handler that called it returns to that loop. Given
// `leave`, it instead runs the cleanups, unloads every form, calls `leave` with the status and returns
// (a test observes "the program ended" so).
void End(int status = 0, const std::function<void(int status)>& leave = {});

}  // namespace platform
