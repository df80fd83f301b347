// What the windows ask of the desktop, handed to each window rather than reached through globals: the
// file chooser, the message box, the end of the program, the screen's free area, the help engine, the
// about box, and a word when a window shows another over itself. A member left empty is the real
// service, so `WindowServices{}` is the program's; a test sets the members it answers itself.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/gui/common_dialog.h"
#include "platform/gui/help_engine.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/screen_area.h"
#include "platform/gui/win32_types.h"

class QWidget;

namespace platform {

class Form;

struct WindowServices {
    // Answers a file dialog instead of showing it (nullopt: cancelled).
    CommonDialog::Chooser chooseFile;
    // Takes each message box instead of showing it.
    std::function<void(const MsgBoxRequest&)> showMessage;
    // Answers each yes-or-no question instead of asking it (true: yes).
    std::function<bool(const MsgBoxRequest&)> askYesNo;
    // Ends the program instead of End(status).
    std::function<void(int status)> endProgram;
    // The free area of the screen a widget is on, instead of the real screen's.
    std::function<ScreenArea(const QWidget* near)> screenArea;
    // The decoration around a window, instead of what the window system reports.
    std::function<FrameExtents(const QWidget* window)> windowFrame;
    // Takes each WinHelpA call instead of the help engine, and says whether it was carried out.
    std::function<BOOL(const HelpCall& call)> help;
    // Shows the about box over `owner`, holding it (nothing when empty: there is no real one at this
    // layer).
    std::function<void(Form& owner)> showAbout;
    // Told of each window shown over another (a viewer), once it is up and waited for.
    std::function<void(Form& shown)> formShown;

    // A message box, or the answer set for it.
    void MsgBox(QWidget* parent, const QString& text, const QString& caption, MsgBoxStyle style) const;
    // Asks a yes-or-no question, or takes the answer set for it.
    bool AskYesNo(QWidget* parent, const QString& text, const QString& caption) const;
    // Ends the program, or hands the status to endProgram.
    void End(int status) const;
    ScreenArea availableScreenArea(const QWidget* near) const;
    FrameExtents frameOf(const QWidget* window) const;
    BOOL WinHelpA(HWND hWnd, const char* helpFile, UINT command, ULONG_PTR data) const;
    void ShowAbout(Form& owner) const;
    // Has `dialog` ask chooseFile, when it is set, instead of showing itself.
    void serve(CommonDialog& dialog) const;
};

}  // namespace platform
