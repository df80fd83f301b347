// Runs End for real from a handler while a modal form is shown: the program's event loop must return
// the status after the cleanups, the handler returning to it. CTest checks the exit status and the
// output.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "platform/gui/form.h"
#include "platform/gui/program_end.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::atEnd([] { std::printf("cleanup ran\n"); });
    platform::Form owner;
    owner.Show();
    platform::Form form;
    form.setOwner(owner);
    form.Show(platform::ShowMode::Modal);
    QTimer::singleShot(0, [] {
        platform::End(7);
        std::printf("End returned\n");
    });
    const int status = QApplication::exec();
    std::printf("%s\n",
                owner.isVisible() || form.isVisible() ? "a window is still shown" : "no window shown");
    return status;
}
