// WinHelpA over the program's own help window.
#include "platform/gui/help_engine.h"

#include <QPointer>
#include <QString>

#include "platform/gui/help_window.h"

namespace platform {
namespace {

// The QPointer becomes null by itself when the window is deleted, so a closed window reads as
// absent here, not as a stale address.
QPointer<HelpWindow>& window() {
    static QPointer<HelpWindow> instance;
    return instance;
}

HelpWindow& openWindow() {
    if (!window()) {
        window() = new HelpWindow;
        // Closing deletes the window, so the next contents or help-on-help command builds a fresh
        // one.
        window()->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *window();
}

void present(HelpWindow& help) {
    help.show();
    help.raise();
    help.activateWindow();
}

}  // namespace

BOOL WinHelpA(HWND hWnd, const char* helpFile, UINT command, ULONG_PTR data) {
    // A std::string cannot be built from a null pointer, so null becomes an empty path.
    const std::string file = helpFile != nullptr ? helpFile : "";
    (void)hWnd;
    (void)data;
    switch (command) {
        case HELP_CONTENTS: {
            HelpWindow& help = openWindow();
            const bool shown = help.showContents(QString::fromStdString(file));
            // Presented even when showContents fails, since the window itself then shows the
            // reason.
            present(help);
            return shown ? 1 : 0;
        }
        case HELP_HELPONHELP: {
            HelpWindow& help = openWindow();
            help.showHelpOnHelp();
            present(help);
            return 1;
        }
        // With no window open this deletes a null pointer, which does nothing, and still returns
        // 1.
        case HELP_QUIT:
            // Deleted now rather than on close: the program may end right after this call.
            delete window().data();
            return 1;
        default:
            return 0;
    }
}

HelpWindow* currentHelpWindow() { return window().data(); }

}  // namespace platform
