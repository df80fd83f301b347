// The status texts a search shows, in the user's language.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_error.h"

namespace engine {

inline constexpr const char* kSearchFinished = "処理が終了しました";
inline constexpr const char* kSearchStopped = "処理を中止しました";

// "BMP検出: (" size " Bytes) " position, the numbers in plain decimal.
std::string foundMessage(std::int64_t size, std::int64_t candidate);

// The status text for a search stopped by a file that could not be opened, read or written.
std::string fileFailureMessage(const platform::FileError& error);

}  // namespace engine
