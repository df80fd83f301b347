// Letting the windows run while long work goes on: Yield processes what is waiting and returns at once;
// WaitForEvent sleeps until something arrives, so an idle loop costs no processor time.
#pragma once

namespace platform {

// Processes every window event that is waiting, then returns (handlers they start run to their end here).
void Yield();

// Sleeps until at least one event arrives, processes what is waiting, and returns; returns at once when a
// message of the layer's own queue is already waiting.
void WaitForEvent();

}  // namespace platform
