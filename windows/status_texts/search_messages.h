// The window's status texts for a search, in the user's language: what pnlMESG shows for each
// of the search's reports, and for a file that could not be taken.
#pragma once

#include <cstdint>
#include <string>

#include "engine/search_report.h"
#include "platform/file_error.h"

namespace mainwindow {

inline constexpr const char* kSearchFinished = "処理が終了しました";
inline constexpr const char* kSearchStopped = "処理を中止しました";

// "BMP検出: (" size " Bytes) " position, the numbers in plain decimal.
std::string foundMessage(std::int64_t size, std::int64_t candidate);

// The status text for a search stopped by a file that could not be opened, read or written.
std::string fileFailureMessage(const platform::FileError& error);

// The text pnlMESG shows for `report`.
std::string statusText(const engine::SearchReport& report);

}  // namespace mainwindow
