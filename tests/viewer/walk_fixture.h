// A main window with a source of three pictures, each shown in a real viewer while the search waits,
// for the tests that walk through them as a user does.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <vector>

#include "engine/search_state.h"
#include "samples/bmp_maker.h"
#include "tests/support/search_end.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_desktop.h"
#include "windows/main/frm_imsift.h"
#include "windows/viewer/frm_bmp.h"

namespace viewertest {

// Shows each image the window's search finds in a real viewer, as the program does, Esc in it
// stopping the search.
inline void showInRealViewers(frmImsift& window, engine::SearchState& state,
                              testsupport::TestDesktop& desktop) {
    window.setShowBMP([&window, &state, &desktop](const engine::FoundImage& image) -> platform::Form* {
        return frmBMP::ShowBMP(
            window, state, image, state.SourceFileNo, [&window] { window.stop_Click(); },
            desktop.viewerSetup());
    });
}

// Waits until `window` is the active window itself (QWidget::isActiveWindow also says so of a window
// whose owner is active).
inline bool becomesActive(QWidget* window) {
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Three pictures in a source, each shown in a real viewer while the search waits.
class ViewerWalk : public ::testing::Test {
  protected:
    ViewerWalk() {
        samples::Bytes source = samples::filler(1000);
        for (int i = 0; i < 3; ++i) {
            samples::append(source, samples::makeBmpFile(48, 32, 24));
            samples::append(source, samples::filler(5000, static_cast<std::uint8_t>(3 + i)));
        }
        window.setDropLoop(DropLoop::Manual);
        showInRealViewers(window, state, desktop);
        desktop.endProgram = [this](int status) { endStatuses.push_back(status); };
        window.Show();
        EXPECT_TRUE(becomesActive(&window));
        EXPECT_TRUE(window.SelectSource(folder.write("tool.exe", source)));
    }
    // Presses Start with a click and runs the event loop until the search has ended.
    void searchToTheEnd() {
        QTest::mouseClick(&window.cmdGO, Qt::LeftButton);
        EXPECT_TRUE(testsupport::waitForSearchEnd(window)) << "the search did not end";
    }
    ~ViewerWalk() override {
        desktop.viewerShown = {};
        desktop.endProgram = {};
    }

    testsupport::TempFolder folder;
    engine::SearchState state;
    testsupport::TestDesktop desktop;
    frmImsift window{state, desktop.services()};
    std::vector<int> endStatuses;
};

}  // namespace viewertest
