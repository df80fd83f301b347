// Letting the windows run while long work goes on: Yield processes what is waiting and returns at once;
// WaitForEvent sleeps until something arrives, so an idle loop costs no processor time.
#pragma once

#include <chrono>

namespace platform {

// How often at most long work lets waiting events run: well under what a person notices, and
// seldom enough that a search over a large source is not slowed by event processing.
inline constexpr std::chrono::milliseconds kYieldInterval{16};

// Processes every window event that is waiting, then returns (handlers they start run to their end here).
void Yield();

// Sleeps until at least one event arrives, processes what is waiting, and returns; returns at once when a
// message of the layer's own queue is already waiting.
void WaitForEvent();

}  // namespace platform
