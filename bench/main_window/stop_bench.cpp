// Measures how soon Start is available again after a Stop, in the real main window with real viewers,
// over a source on which the plain information-header rule accepts thousands of candidates (a large
// system library). Usage: imsift-bench-stop [SOURCE] (run it under xvfb-run). Every viewer before the
// stop is closed as it comes up, as a user pressing Return on its Close would. Exit status 0 when every
// case stays under the limit.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/search_state.h"
#include "tests/support/search_end.h"
#include "tests/support/test_desktop.h"
#include "windows/main/frm_imsift.h"
#include "windows/viewer/frm_bmp.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLimitMs = 100.0;
constexpr const char* kDefaultSource = "/usr/lib/x86_64-linux-gnu/libclang-14.so.14.0.6";

void pressKey(QWidget* target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const std::string source = argc > 1 ? argv[1] : kDefaultSource;

    engine::SearchState state;
    testsupport::TestDesktop desktop;
    frmImsift window(state, desktop.services());
    window.setDropLoop(DropLoop::Manual);
    window.setShowBMP([&](const engine::FoundImage& image) -> platform::Form* {
        return frmBMP::ShowBMP(
            window, state, image, state.SourceFileNo, [&] { window.stop_Click(); }, desktop.viewerSetup());
    });
    window.Show();
    if (!window.SelectSource(source)) {
        std::fprintf(stderr, "cannot take %s: %s\n", source.c_str(),
                     window.pnlMESG.caption().toUtf8().constData());
        return 2;
    }
    window.mode_info_Click();

    bool allWithin = true;
    // Runs one search: `onViewer` handles each viewer shown and, when it stops the search, records the
    // moment in `asked`; `beforeStart` may set that moment ahead instead.
    const auto measure = [&](const char* what, std::function<void(frmBMP&, int, Clock::time_point&)> onViewer,
                             std::function<void(Clock::time_point&)> beforeStart) {
        int viewers = 0;
        Clock::time_point asked{};
        desktop.viewerShown = [&](frmBMP& viewer) { onViewer(viewer, ++viewers, asked); };
        beforeStart(asked);
        window.cmdGO_Click();
        testsupport::waitForSearchEnd(window);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
        const bool within = window.cmdGO.isEnabled() && ms < kLimitMs &&
                            window.pnlMESG.caption() == QStringLiteral("処理を中止しました");
        allWithin = allWithin && within;
        std::printf("%-44s %5d viewers  %6.2f %%  Stop to Start %7.2f ms  %s\n", what, viewers,
                    window.pnlExec.floodPercent(), ms, within ? "ok" : "OVER");
    };
    const auto closeUntil = [&](int n) {
        return [&, n](frmBMP& viewer, int count, Clock::time_point& asked) {
            if (count < n) {
                pressKey(viewer.cmdCLOSE, Qt::Key_Return);
                return;
            }
            asked = Clock::now();
            pressKey(viewer.cmdCLOSE, Qt::Key_Escape);
        };
    };
    for (const int n : {1, 100, 1000, 3000}) {
        const std::string what = "Esc in viewer " + std::to_string(n);
        measure(what.c_str(), closeUntil(n), [](Clock::time_point&) {});
    }
    // The menu's Stop between viewers: a click queued at a moment the search does not choose, measured
    // from when it was due, so the wait for the search's next Yield counts too.
    for (const int delayMs : {50, 400}) {
        const std::string what = "menu Stop " + std::to_string(delayMs) + " ms into the search";
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&] { window.stop.action()->trigger(); });
        measure(
            what.c_str(),
            [](frmBMP& viewer, int, Clock::time_point&) { pressKey(viewer.cmdCLOSE, Qt::Key_Return); },
            [&, delayMs](Clock::time_point& asked) {
                asked = Clock::now() + std::chrono::milliseconds(delayMs);
                timer.start(delayMs);
            });
    }
    desktop.viewerShown = {};
    return allWithin ? 0 : 1;
}
