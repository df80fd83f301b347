// The viewer belongs to the main window: it stays above it after a click on the main window, comes back
// when minimised on its own, and the main window's greyed controls keep readable captions meanwhile.
#include <gtest/gtest.h>

#include <QWindow>

#include "platform/gui/option_array.h"
#include "tests/viewer/walk_fixture.h"

namespace {

using viewertest::becomesActive;
using OwnedViewer = viewertest::ViewerWalk;

// How many of the widget's pixels are much darker than its background: its caption's strokes.
int darkPixelsIn(QWidget& widget) {
    const QImage shot = widget.grab().toImage();
    const int ground = widget.palette().color(QPalette::Window).lightness();
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (QColor(shot.pixel(x, y)).lightness() < ground - 60) ++dark;
        }
    }
    return dark;
}

TEST_F(OwnedViewer, StaysAboveTheMainWindowAfterAClickOnItAndComesBackWhenMinimised) {
    int viewers = 0;
    desktop.viewerShown = [&](frmBMP& viewer) {
        if (++viewers > 1) {
            viewer.Unload();
            return;
        }
        ASSERT_NE(viewer.windowHandle(), nullptr);
        EXPECT_EQ(viewer.windowHandle()->transientParent(), window.windowHandle());
        // The user clicks the visible part of the main window (to reach Stop or Close).
        window.activateWindow();
        QTest::mouseClick(&window.pnlMESG, Qt::LeftButton);
        EXPECT_TRUE(becomesActive(&window));
        EXPECT_TRUE(viewer.isVisible());
        EXPECT_FALSE(viewer.isMinimized());
        // Minimised anyway (some window managers offer it), it returns when the main window is used.
        viewer.showMinimized();
        viewer.activateWindow();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.isVisible() && !viewer.isMinimized(); }));
        viewer.Unload();
    };
    searchToTheEnd();
    EXPECT_EQ(viewers, 3);
    EXPECT_TRUE(endStatuses.empty());
}

TEST_F(OwnedViewer, TheMainWindowsGreyedControlsKeepTheirCaptions) {
    const int optionCaption = darkPixelsIn(window.OptSerch(1));
    const int frameCaption = darkPixelsIn(window.Frame1);
    ASSERT_GT(optionCaption, 20);
    int viewers = 0;
    desktop.viewerShown = [&](frmBMP& viewer) {
        if (++viewers == 1) {
            EXPECT_FALSE(window.OptSerch(1).isEnabled()) << "held while a picture is shown";
            // Greyed is fine; gone is not: most of the strokes still stand out from the grey.
            EXPECT_GT(darkPixelsIn(window.OptSerch(1)), optionCaption / 2);
            EXPECT_GT(darkPixelsIn(window.Frame1), frameCaption / 2);
        }
        viewer.Unload();
    };
    searchToTheEnd();
    EXPECT_EQ(viewers, 3);
}

}  // namespace
