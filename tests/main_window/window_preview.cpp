// A manual tool for looking at the main window as a person would (under xvfb-run, with a screenshot):
// "refusal" chooses a file deep in long folders, then has a dropped folder refused; "stopped" searches a
// source with a picture 40 % of the way in and stops the search with Esc in its viewer; "viewer" leaves
// that viewer up over the waiting main window; "validate" turns on header validation, runs the validated
// information search over a source with an icon and a V5 bitmap (closing each viewer) and opens the
// option menu ("validate-closed" leaves it shut). The window then stays up until it is closed.
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "engine/search_state.h"
#include "platform/gui/command_button.h"
#include "platform/gui/drop_testing.h"
#include "platform/gui/toolkit_texts.h"
#include "samples/bmp_maker.h"
#include "tests/support/dib_builder.h"
#include "tests/support/search_end.h"
#include "tests/support/search_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_desktop.h"
#include "windows/main/frm_imsift.h"
#include "windows/viewer/frm_bmp.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    (void)platform::installJapaneseToolkitTexts();
    const QString scene = app.arguments().value(1);
    const QStringList scenes = {"refusal", "stopped", "viewer", "validate", "validate-closed"};
    if (!scenes.contains(scene)) {
        std::fprintf(stderr, "usage: window_preview refusal|stopped|viewer|validate|validate-closed\n");
        return 2;
    }
    testsupport::TempFolder folder;
    engine::SearchState state;
    testsupport::TestDesktop desktop;
    frmImsift window(state, desktop.services());
    window.setDropLoop(DropLoop::Manual);
    window.setShowBMP([&](const engine::FoundImage& image) -> platform::Form* {
        return frmBMP::ShowBMP(
            window, state, image, state.SourceFileNo, [&] { window.stop_Click(); }, desktop.viewerSetup());
    });
    window.Show();

    if (scene == u"refusal") {
        const std::string deep = "home/user/Downloads/old-programs-from-the-backup-disk/2003/games/tools";
        const std::filesystem::path dir = folder.path() / deep;
        std::filesystem::create_directories(dir / "work");
        window.SelectSource(folder.write(deep + "/PaintTool32.EXE", samples::filler(734208)));
        platform::testing::dropPaths(window, {(dir / "work").string()});
        window.takeDrop();
    } else if (scene.startsWith(u"validate")) {
        // A 16 x 16 4-bit icon (stored height 32, biSizeImage 0) and a V5 32-bit bitmap, biSizeImage 0.
        samples::Bytes source = samples::filler(600000);
        testsupport::placeAt(source, 150001,
                             testsupport::dibImage({.size = 40, .width = 16, .height = 32, .bitCount = 4},
                                                   testsupport::pixelBytes(128 + 64)));
        testsupport::placeAt(source, 420001,
                             testsupport::dibImage({.size = 124, .width = 24, .height = 24, .bitCount = 32},
                                                   testsupport::pixelBytes(24 * 24 * 4)));
        window.SelectSource(folder.write("PaintTool32.EXE", source));
        window.mode_info_Click();
        window.validate_Click();
        desktop.viewerShown = [](frmBMP& viewer) { viewer.cmdCLOSE->click(); };
        window.cmdGO_Click();
        testsupport::waitForSearchEnd(window);
        desktop.viewerShown = {};
        if (scene == u"validate") {
            QTimer::singleShot(300, &window,
                               [&] { window.menuBar()->setActiveAction(window.option.action()); });
        }
    } else {
        samples::Bytes source = samples::filler(3000000);
        const samples::Bytes bmp = samples::makeBmpFile(48, 32, 24);
        std::copy(bmp.begin(), bmp.end(), source.begin() + 1200000);
        window.SelectSource(folder.write("PaintTool32.EXE", source));
        // The user presses Esc in the viewer that comes up for the picture ("viewer" leaves it up).
        if (scene == u"stopped") {
            desktop.viewerShown = [](frmBMP& viewer) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&viewer, &escape);
            };
        }
        window.cmdGO_Click();
    }
    return app.exec();
}
