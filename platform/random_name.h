// Unpredictable name endings for the files and folders the program makes in shared places, so
// that no other user can guess a name and plant something there first.
#pragma once

#include <string>

namespace platform {

// `length` characters from [A-Za-z0-9], drawn from the system's random source.
std::string randomNameEnding(std::size_t length);

}  // namespace platform
