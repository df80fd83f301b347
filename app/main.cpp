// imsift: makes the application, the program's one search state and the main window, and runs the
// window; the program ends from the window's Close (or its frame's close box) with status 0.
#include <QApplication>

#include "engine/search_state.h"
#include "windows/main/frm_imsift.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("imsift"));
    engine::SearchState state;
    frmImsift window(state);
    // Load shows the window and stays in its drop loop until the program ends.
    window.Show();
    return 0;
}
