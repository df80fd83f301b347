// Whether a standard stream is a terminal, for front ends that show progress only to a person.
#pragma once

namespace platform {

enum class StandardStream { Output, Error };

// True when the stream is attached to a terminal.
bool isTerminal(StandardStream stream);

}  // namespace platform
