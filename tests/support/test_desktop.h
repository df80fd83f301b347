// The desktop as a test answers it: file dialogs, message boxes, the end of the program, the screen,
// the window frame, the help engine and each viewer shown, each taken by the member a test sets (the
// real service while it is empty). A test hands services() to its windows, and viewerSetup() to
// ShowBMP; both read the members when a window asks, so a case may set them at any time.
#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/gui/window_services.h"
#include "windows/viewer/frm_bmp.h"

namespace testsupport {

struct TestDesktop {
    platform::CommonDialog::Chooser chooseFile;
    std::function<void(const platform::MsgBoxRequest&)> showMessage;
    std::function<bool(const platform::MsgBoxRequest&)> askYesNo;  // unanswered: no
    std::function<void(int status)> endProgram;
    std::optional<platform::ScreenArea> screen;
    std::optional<platform::FrameExtents> frame;
    std::function<void(const platform::HelpCall&)> help;  // told of each call, which is then carried out
    std::function<void(const platform::Form& owner)> showAbout;
    std::function<void(frmBMP& viewer)> viewerShown;
    // The folder last saved to, for every viewer of the case, as for every viewer of a run.
    viewer::SaveSession saves;

    platform::WindowServices services() {
        platform::WindowServices s;
        s.chooseFile = [this](const platform::DialogRequest& request) -> std::optional<QString> {
            if (chooseFile) return chooseFile(request);
            return std::nullopt;  // no test opens a real dialog: unanswered is cancelled
        };
        s.showMessage = [this](const platform::MsgBoxRequest& box) {
            if (showMessage) {
                showMessage(box);
            } else {
                platform::MsgBox(box.parent, box.text, box.caption, box.style);
            }
        };
        // Unanswered, the program really ends, as End does after its cleanups.
        s.askYesNo = [this](const platform::MsgBoxRequest& box) { return askYesNo ? askYesNo(box) : false; };
        s.endProgram = [this](int status) {
            if (!endProgram) {
                std::fflush(nullptr);
                std::exit(status);
            }
            endProgram(status);
        };
        s.screenArea = [this](const QWidget* near) {
            return screen ? *screen : platform::availableScreenArea(near);
        };
        s.windowFrame = [this](const QWidget* window) {
            return frame ? *frame : platform::windowFrame(window);
        };
        s.help = [this](const platform::HelpCall& call) {
            if (help) help(call);
            return platform::WinHelpA(call.hWnd, call.helpFile.c_str(), call.command, call.data);
        };
        s.showAbout = [this](platform::Form& owner) {
            if (showAbout) showAbout(owner);
        };
        s.formShown = [this](platform::Form& shown) {
            auto* viewer = qobject_cast<frmBMP*>(&shown);
            if (viewer == nullptr || !viewerShown) return;
            // A viewer deletes itself once unloaded; a case that closes it and then waits (running the
            // event loop) still looks at it, so it goes only once the case is done with it.
            const bool selfDeleting =
                QObject::disconnect(viewer, &platform::Form::unloaded, viewer, &QObject::deleteLater);
            viewerShown(*viewer);
            if (!selfDeleting) return;
            if (viewer->isLoaded()) {
                QObject::connect(viewer, &platform::Form::unloaded, viewer, &QObject::deleteLater);
            } else {
                viewer->deleteLater();
            }
        };
        return s;
    }

    viewer::ViewerSetup viewerSetup(viewer::ViewerOptions options = {}) {
        return {std::move(options), services(), &saves};
    }
};

}  // namespace testsupport
