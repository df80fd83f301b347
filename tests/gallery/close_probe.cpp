// Closes the main window for real while a gallery searches, or after its search while its thumbnails
// decode: the process must end with status 0 at once, through the event loop, printing nothing, and its
// private work folder must be gone. Usage: gallery_close_probe SOURCE during|after. CTest runs it with
// XDG_RUNTIME_DIR pointing at a fresh folder and checks the status, the output and the folder.
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/search_state.h"
#include "samples/bmp_maker.h"
#include "windows/gallery/frm_gallery.h"
#include "windows/gallery/gallery_windows.h"
#include "windows/main/frm_imsift.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != 3) {
        std::fprintf(stderr, "usage: gallery_close_probe SOURCE during|after\n");
        return 2;
    }
    const std::string sourcePath = argv[1];
    const std::string when = argv[2];
    {
        samples::Bytes source;
        for (int i = 0; i < 4000; ++i) {
            samples::append(source, samples::filler(900, 3));
            samples::append(source, samples::makeBmpFile(24 + i % 40, 24, 24));
        }
        std::ofstream out(sourcePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
    }

    engine::SearchState state;
    frmImsift window(state);
    window.setDropLoop(DropLoop::Manual);
    gallery::GalleryWindows galleries;
    window.setShowGallery([&](const engine::SearchOptions& options, const std::function<void()>&) {
        (void)galleries.open(state, options, [&] { return window.isStopRequested(); });
    });
    window.Show();
    if (!window.SelectSource(sourcePath)) return 3;
    window.view_list_Click();
    window.cmdGO_Click();
    if (when == "during") {
        // The gallery searches on while the event loop runs; Close comes at its first turn.
        QTimer::singleShot(0, &window, [&] { window.cmdCLOSE.click(); });
        return QApplication::exec();
    }
    // Once the search has ended, the thumbnails decode as the grid scrolls.
    while (galleries.windows().front()->isSearching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    frmGallery* shown = galleries.windows().front();
    shown->view().scrollToBottom();
    QTimer::singleShot(5, &window, [&] { window.close_.action()->trigger(); });
    // Close ends the loop with the program's status; what the gallery runs goes with it.
    return QApplication::exec();
}
