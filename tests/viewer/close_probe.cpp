// Closes the main window for real while a viewer is shown: the process must end with status 0 through
// the event loop, the search going no further, and its private work folder must be gone. Usage: close_probe
// SOURCE button|menu|frame. CTest runs it with XDG_RUNTIME_DIR pointing at a fresh folder and checks the
// status and the folder.
#include <QAction>
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/search_state.h"
#include "samples/bmp_maker.h"
#include "tests/support/test_desktop.h"
#include "windows/main/frm_imsift.h"
#include "windows/viewer/frm_bmp.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != 3) {
        std::fprintf(stderr, "usage: close_probe SOURCE button|menu|frame\n");
        return 2;
    }
    const std::string sourcePath = argv[1];
    const std::string how = argv[2];
    {
        samples::Bytes source = samples::filler(1000);
        samples::append(source, samples::makeBmpFile(48, 32, 24));
        samples::append(source, samples::filler(5000, 3));
        std::ofstream out(sourcePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
    }

    engine::SearchState state;
    testsupport::TestDesktop desktop;
    frmImsift window(state, desktop.services());
    window.setDropLoop(DropLoop::Manual);
    window.setShowBMP([&](const engine::FoundImage& image) -> platform::Form* {
        return frmBMP::ShowBMP(
            window, state, image, state.SourceFileNo, [&] { window.stop_Click(); }, desktop.viewerSetup());
    });
    window.Show();
    if (!window.SelectSource(sourcePath)) return 3;
    desktop.viewerShown = [&](frmBMP&) {
        if (!std::filesystem::exists(state.WorkPath)) std::printf("no work file while the viewer is shown\n");
        if (how == "button") window.cmdCLOSE.click();
        if (how == "menu") window.close_.action()->trigger();
        if (how == "frame") window.close();
        if (window.isSearching()) std::printf("the search goes on after Close\n");
    };
    window.cmdGO_Click();
    return QApplication::exec();
}
