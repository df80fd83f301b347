// Runs End for real from inside a modal form: the process must exit with the status after the cleanups,
// without End returning. CTest checks the exit status and the output.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "platform/gui/form.h"
#include "platform/gui/program_end.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::atEnd([] { std::printf("cleanup ran\n"); });
    platform::Form form;
    QTimer::singleShot(0, [] {
        platform::End(7);
        std::printf("End returned\n");
    });
    form.Show(platform::ShowMode::Modal);
    std::printf("Show returned\n");
    return 1;
}
