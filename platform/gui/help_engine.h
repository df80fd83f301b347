// The help engine behind WinHelpA. Help files are ours: "imsift32.hlp" holds UTF-8 HTML, shown in the
// program's one modeless help window (help_window.h). HELP_CONTENTS shows the file from its start,
// HELP_HELPONHELP built-in text on using the window, HELP_QUIT closes the window. A file that cannot be
// shown is reported in the help window itself, naming the path and the reason.
#pragma once

#include <functional>
#include <string>

#include "platform/gui/win32_types.h"

namespace platform {

class HelpWindow;

// One call of WinHelpA, as a test sees it.
struct HelpCall {
    HWND hWnd = nullptr;
    std::string helpFile;
    UINT command = 0;
    ULONG_PTR data = 0;
};

// Carries out the help command for the help file (a UTF-8 path); nonzero when the command was carried out,
// 0 when the file could not be shown or the command is unknown.
BOOL WinHelpA(HWND hWnd, const char* helpFile, UINT command, ULONG_PTR data);

// Returns the help window while it is open, nullptr otherwise.
HelpWindow* currentHelpWindow();

}  // namespace platform
