// WindowServices: each service, or the answer a test set for it.
#include "platform/gui/window_services.h"

#include "platform/gui/program_end.h"

namespace platform {

void WindowServices::MsgBox(QWidget* parent, const QString& text, const QString& caption,
                            MsgBoxStyle style) const {
    if (showMessage) {
        showMessage(MsgBoxRequest{parent, text, caption, style});
        return;
    }
    // The platform:: qualifier is required: inside the member the plain name finds the member
    // itself, not the free function.
    platform::MsgBox(parent, text, caption, style);
}

bool WindowServices::AskYesNo(QWidget* parent, const QString& text, const QString& caption) const {
    // The style only fills the request's field; the real box takes no style and shows its own
    // question icon.
    if (askYesNo) return askYesNo(MsgBoxRequest{parent, text, caption, MsgBoxStyle::Information});
    return platform::AskYesNo(parent, text, caption);
}

// endProgram is passed on even when empty, because platform::End tests it. When set, it receives
// the status only after the cleanups have run and the forms are unloaded.
void WindowServices::End(int status) const { platform::End(status, endProgram); }

ScreenArea WindowServices::availableScreenArea(const QWidget* near) const {
    return screenArea ? screenArea(near) : platform::availableScreenArea(near);
}

FrameExtents WindowServices::frameOf(const QWidget* window) const {
    return windowFrame ? windowFrame(window) : platform::windowFrame(window);
}

BOOL WindowServices::WinHelpA(HWND hWnd, const char* helpFile, UINT command, ULONG_PTR data) const {
    // A null helpFile reaches the replacement as an empty string, while the real call below gets
    // the pointer unchanged.
    if (help) return help(HelpCall{hWnd, helpFile != nullptr ? helpFile : "", command, data});
    return platform::WinHelpA(hWnd, helpFile, command, data);
}

void WindowServices::ShowAbout(Form& owner) const {
    if (showAbout) showAbout(owner);
}

void WindowServices::serve(CommonDialog& dialog) const { dialog.setChooser(chooseFile); }

}  // namespace platform
