// Return, as a user walks through the pictures with it, never ends the program: real key events on the
// focused widget close each viewer, a quick second Return or the held key's repeats never reach the main
// window's Close, and when the search ends the focus is on Start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "platform/gui/command_button.h"
#include "tests/viewer/walk_fixture.h"

namespace {

using viewertest::becomesActive;

// Presses `key` on whatever has the keyboard focus, as the window system would deliver it.
// When a window closes, the next one is given the focus first.
void pressOnFocus(Qt::Key key, bool autoRepeat = false) {
    (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; });
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing has the focus";
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral("\r"), autoRepeat);
    QApplication::sendEvent(focus, &press);
}

void releaseOnFocus(Qt::Key key, bool autoRepeat = false) {
    (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; });
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing has the focus";
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QStringLiteral("\r"), autoRepeat);
    QApplication::sendEvent(focus, &release);
}

class ReturnKey : public viewertest::ViewerWalk {
  protected:
    // The search goes on to the next picture only once the case has handled this one: the keys a case
    // presses after a viewer closes are a user's quick keys, which come before the next picture is up.
    ReturnKey() {
        window.setShowBMP([this](const engine::FoundImage& image) -> platform::Form* {
            (void)frmBMP::ShowBMP(
                window, state, image, state.SourceFileNo, [this] { window.stop_Click(); },
                desktop.viewerSetup());
            handled.ensureLoaded();
            return &handled;
        });
    }
    // Runs `handle` with each viewer once it is up, then closes it if it is still open and lets the
    // search go on.
    void onEachViewer(std::function<void(frmBMP&)> handle) {
        desktop.viewerShown = [this, handle = std::move(handle)](frmBMP& viewer) {
            handle(viewer);
            if (viewer.isLoaded()) viewer.Unload();
            handled.Unload();
        };
    }

    // Starts the search from the keyboard: Return on Start, which has the focus once a source is chosen.
    void startWithReturn() {
        window.cmdGO.setFocus();
        pressOnFocus(Qt::Key_Return);
        releaseOnFocus(Qt::Key_Return);
    }

    // Never shown: loaded while the case handles a viewer, which the search waits for.
    platform::Form handled;
};

TEST_F(ReturnKey, ClosingTheLastViewerWithReturnAndOneMoreReturnKeepTheProgramAndItsResults) {
    int viewers = 0;
    onEachViewer([&](frmBMP& viewer) {
        ++viewers;
        EXPECT_TRUE(becomesActive(&viewer));
        EXPECT_EQ(QApplication::focusWidget(), viewer.cmdCLOSE);
        pressOnFocus(Qt::Key_Return);
        releaseOnFocus(Qt::Key_Return);
        if (viewer.isLoaded()) viewer.Unload();
    });
    startWithReturn();
    EXPECT_TRUE(testsupport::waitForSearchEnd(window));
    ASSERT_EQ(viewers, 3);
    EXPECT_EQ(window.pnlMESG.caption(), QStringLiteral("処理が終了しました"));
    EXPECT_TRUE(becomesActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), &window.cmdGO) << "the focus goes back to Start";
    // The key that closed the last viewer, held: its repeats start nothing and end nothing.
    onEachViewer([&](frmBMP& viewer) {
        ++viewers;
        viewer.Unload();
    });
    pressOnFocus(Qt::Key_Return, true);
    pressOnFocus(Qt::Key_Return, true);
    EXPECT_TRUE(endStatuses.empty());
    EXPECT_EQ(viewers, 3);
    EXPECT_EQ(window.pnlMESG.caption(), QStringLiteral("処理が終了しました"));
}

TEST_F(ReturnKey, ASecondQuickReturnInTheMiddleOfAWalkNeverReachesTheMainWindowsClose) {
    int viewers = 0;
    onEachViewer([&](frmBMP& viewer) {
        ++viewers;
        EXPECT_TRUE(becomesActive(&viewer));
        pressOnFocus(Qt::Key_Return);
        releaseOnFocus(Qt::Key_Return);
        EXPECT_FALSE(viewer.isLoaded());
        // The second Return of a quick pair, before the next picture is up.
        EXPECT_TRUE(becomesActive(&window));
        EXPECT_NE(QApplication::focusWidget(), &window.cmdCLOSE);
        pressOnFocus(Qt::Key_Return);
        releaseOnFocus(Qt::Key_Return);
        if (viewer.isLoaded()) viewer.Unload();
    });
    startWithReturn();
    EXPECT_TRUE(testsupport::waitForSearchEnd(window));
    EXPECT_TRUE(endStatuses.empty());
    EXPECT_EQ(viewers, 3);
    EXPECT_EQ(window.pnlMESG.caption(), QStringLiteral("処理が終了しました"));
}

// Counts the Return key events a widget is given.
class ReturnCounter : public QObject {
  public:
    int count = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(ReturnKey, AHeldReturnClosesOneViewerAndItsRepeatsReachNothingElse) {
    int viewers = 0;
    ReturnCounter reached;
    onEachViewer([&](frmBMP& viewer) {
        if (++viewers > 1) {
            viewer.Unload();
            return;
        }
        EXPECT_TRUE(becomesActive(&viewer));
        pressOnFocus(Qt::Key_Return);
        EXPECT_FALSE(viewer.isLoaded());
        EXPECT_TRUE(becomesActive(&window));
        QApplication::focusWidget()->installEventFilter(&reached);
        // Key repeat: releases and presses marked as repeats, then the real release.
        for (int i = 0; i < 5; ++i) {
            releaseOnFocus(Qt::Key_Return, true);
            pressOnFocus(Qt::Key_Return, true);
        }
        releaseOnFocus(Qt::Key_Return);
        QApplication::focusWidget()->removeEventFilter(&reached);
        EXPECT_EQ(reached.count, 0) << "the held key's repeats and release reached the main window";
        EXPECT_TRUE(endStatuses.empty());
        if (viewer.isLoaded()) viewer.Unload();
    });
    startWithReturn();
    EXPECT_TRUE(testsupport::waitForSearchEnd(window));
    EXPECT_TRUE(endStatuses.empty());
    EXPECT_EQ(viewers, 3);
}

}  // namespace
