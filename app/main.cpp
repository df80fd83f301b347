// imsift: makes the application, the program's one search state and the main window, wires the
// viewer, the gallery and the about box into it, and runs the window; the program ends from the window's Close
// (or its frame's close box) with status 0.
#include <QApplication>

#include "engine/search_state.h"
#include "platform/cleanup_on_signals.h"
#include "platform/gui/toolkit_texts.h"
#include "resources/icons.h"
#include "windows/about/show_about.h"
#include "windows/gallery/gallery_windows.h"
#include "windows/main/frm_imsift.h"
#include "windows/viewer/frm_bmp.h"

int main(int argc, char** argv) {
    platform::installCleanupOnSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("imsift"));
    QApplication::setWindowIcon(mainWindowIcon());
    // Without them the dialogs fall back to the toolkit's English, which is all they lose.
    (void)platform::installJapaneseToolkitTexts();
    // The program ends only through Close or the main window's frame, never by Qt on its own.
    QApplication::setQuitOnLastWindowClosed(false);
    frmBMP::setDefaultIcon(viewerIcon());

    engine::SearchState state;
    frmImsift window(state);
    window.setShowBMP([&](const engine::FoundImage& image) {
        frmBMP::ShowBMP(window, state, image, state.SourceFileNo, [&] { window.stop_Click(); });
    });
    gallery::GalleryWindows galleries;
    window.setShowGallery([&](const engine::SearchOptions& options) {
        (void)galleries.open(state, options, [&] { return window.isStopRequested(); });
    });
    window.setShowAbout([&] { ShowAbout(window); });
    // Load shows the window and stays in its drop loop until the program ends.
    window.Show();
    return 0;
}
