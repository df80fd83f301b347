// The user stays in control while a picture is shown: Stop (menu or Esc) closes the viewer and ends the
// search; the main window's Close ends the program at once; Return on the focused Close moves on.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <filesystem>

#include "platform/gui/command_button.h"
#include "platform/gui/program_end.h"
#include "samples/bmp_maker.h"
#include "tests/support/temp_folder.h"
#include "tests/viewer/walk_fixture.h"
#include "windows/main/frm_imsift.h"
#include "windows/viewer/frm_bmp.h"

namespace {

// Three pictures in a source, searched by their file headers, each shown in a real viewer.
class ViewerDuringSearch : public viewertest::ViewerWalk {
  protected:
    // Presses Start; `atFirst` runs with the first viewer once it is up. Returns how many were shown.
    int searchWith(std::function<void(frmBMP&)> atFirst) {
        int viewers = 0;
        desktop.viewerShown = [&](frmBMP& viewer) {
            if (++viewers == 1) {
                atFirst(viewer);
                firstStillLoaded = viewer.isLoaded();
            }
            if (viewer.isLoaded()) viewer.Unload();
        };
        searchToTheEnd();
        return viewers;
    }

    bool firstStillLoaded = true;
};

struct StopCase {
    const char* how;
    void (*stop)(frmImsift& window, frmBMP& viewer);
};

class StopFromTheViewer : public ViewerDuringSearch, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopFromTheViewer, ClosesTheViewerAndEndsTheSearch) {
    const int viewers = searchWith([&](frmBMP& viewer) { GetParam().stop(window, viewer); });
    EXPECT_EQ(viewers, 1);
    EXPECT_FALSE(firstStillLoaded);
    EXPECT_FALSE(window.isSearching());
    EXPECT_EQ(window.pnlMESG.caption(), QStringLiteral("処理を中止しました"));
    EXPECT_FALSE(std::filesystem::exists(state.WorkPath));
    EXPECT_TRUE(window.cmdGO.isEnabled());
    EXPECT_TRUE(endStatuses.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Every, StopFromTheViewer,
    ::testing::Values(StopCase{"main_window_menu", [](frmImsift& w, frmBMP&) { w.stop.action()->trigger(); }},
                      StopCase{"Esc_on_the_viewer",
                               [](frmImsift&, frmBMP& v) { QTest::keyClick(&v, Qt::Key_Escape); }},
                      StopCase{"Esc_on_its_focused_Close",
                               [](frmImsift&, frmBMP& v) { QTest::keyClick(v.cmdCLOSE, Qt::Key_Escape); }}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.how); });

TEST_F(ViewerDuringSearch, TheMainWindowsCloseEndsTheProgramWhileAViewerIsShown) {
    const int viewers = searchWith([&](frmBMP&) {
        // Nothing modal stands between the user and the main window.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(window.cmdCLOSE.isEnabled());
        QTest::mouseClick(&window.cmdCLOSE, Qt::LeftButton);
    });
    EXPECT_EQ(endStatuses, std::vector<int>{0});
    EXPECT_EQ(viewers, 1);
    EXPECT_FALSE(firstStillLoaded);
    EXPECT_FALSE(std::filesystem::exists(state.WorkPath));
}

TEST_F(ViewerDuringSearch, ReturnOnTheFocusedCloseClosesTheViewerAndTheSearchGoesOn) {
    int viewers = 0;
    desktop.viewerShown = [&](frmBMP& viewer) {
        ++viewers;
        EXPECT_EQ(viewer.focusWidget(), viewer.cmdCLOSE);
        QTest::keyClick(viewer.cmdCLOSE, Qt::Key_Return);
        EXPECT_FALSE(viewer.isLoaded());
        if (viewer.isLoaded()) viewer.Unload();
    };
    searchToTheEnd();
    EXPECT_EQ(viewers, 3);
    EXPECT_EQ(window.pnlMESG.caption(), QStringLiteral("処理が終了しました"));
}

}  // namespace
