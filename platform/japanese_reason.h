// The system's reasons for the Japanese messages of the windows: the C library's own Japanese
// translation of an error number where it is installed (a ja_JP.UTF-8 locale and the library's
// message catalogue), else its usual English text. The command line keeps the English texts.
#pragma once

#include <string>

#include "platform/file_error.h"

namespace platform {

// The system's text for the error number `code`, in Japanese where the translations are installed.
std::string japaneseSystemReason(int code);

// Tells whether japaneseSystemReason gives Japanese here.
bool hasJapaneseSystemReasons();

// The reason of `error` for a Japanese message: the Japanese text of its error number when the system
// gave it, else the reason as it stands.
std::string japaneseReason(const FileError& error);

}  // namespace platform
