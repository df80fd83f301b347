// Keeps a key that closed a window from acting again in the window that takes the focus next: its
// repeats and its release are dropped, application-wide, until it is really let go.
#pragma once

namespace platform {

// Drops the key's repeated presses and its releases until its first release that is not a repeat (or a
// fresh press of it, which goes through as usual).
void swallowKeyUntilReleased(int key);

}  // namespace platform
