// A manual tool for the README's screenshots: shows the about box over a stand-in owner, or the help window
// at the help file's contents (or a section of it), and stays until it is closed.
#include <QApplication>
#include <QTextBrowser>
#include <cstring>

#include "platform/gui/form.h"
#include "platform/gui/help_engine.h"
#include "platform/gui/help_window.h"
#include "windows/about/show_about.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool help = argc > 1 && std::strcmp(argv[1], "help") == 0;
    platform::Form owner;
    owner.setLeft(600);
    owner.setTop(600);
    if (help) {
        platform::WinHelpA(owner.hWnd(), IMSIFT_HELP_SOURCE, platform::HELP_CONTENTS, 0);
        // An optional section name shows that section, for a look at the rest of the file.
        if (argc > 2) platform::currentHelpWindow()->browser()->scrollToAnchor(QString::fromUtf8(argv[2]));
        return app.exec();
    }
    ShowAbout(owner);
    return app.exec();
}
