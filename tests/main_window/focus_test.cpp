// The focus at start and after each way a source comes: never on Close, so a Return pressed at once
// starts the search (or does nothing) and never ends the program; the ring shows where the focus is, and
// Tab walks the controls top to bottom.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <functional>

#include "platform/gui/drop_testing.h"
#include "tests/main_window/window_fixture.h"

namespace mainwindowtest {
namespace {

// Presses and lets go of Return on whatever has the keyboard focus, as the window system delivers it.
void pressReturnOnFocus() {
    QWidget* focus = QApplication::focusWidget();
    // A failed ASSERT leaves only this helper, so the calling test carries on with its own checks.
    ASSERT_NE(focus, nullptr) << "nothing has the focus";
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // The focus is asked for again because the press may have moved or cleared it, for example
    // when Start is disabled as the search begins.
    if (QApplication::focusWidget() != nullptr)
        QApplication::sendEvent(QApplication::focusWidget(), &release);
}

// The next control after `from` that Tab stops at.
QWidget* nextTabStop(QWidget* from) {
    // Qt's focus chain is a ring, so the walk ends when it comes back to its start. If nothing
    // else qualifies, the starting control itself is returned.
    for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain()) {
        // isVisibleTo asks whether the control would show along with its window, and the mask
        // accepts each policy that includes Tab, such as StrongFocus.
        if (w->isEnabled() && w->isVisibleTo(from->window()) && (w->focusPolicy() & Qt::TabFocus)) return w;
    }
    return from;
}

using Focus = WindowTest;

TEST_F(Focus, ReturnRightAfterASourceComesStartsTheSearchInEachWay) {
    struct Way {
        const char* name;
        std::function<void(frmImsift&, const std::string&)> give;
    };
    const Way ways[] = {
        {"command line",
         [](frmImsift& w, const std::string& path) {
             // The start-up source has to be set before Show, which is when it is chosen; the
             // other two ways need the window shown first.
             w.setStartupSource(path);
             w.Show();
         }},
        {"Open",
         [this](frmImsift& w, const std::string& path) {
             w.Show();
             // The answer is prepared first because open_Click asks for the file before it
             // returns.
             answerDialogs({QString::fromStdString(path)});
             w.open_Click();
         }},
        {"drop",
         [](frmImsift& w, const std::string& path) {
             w.Show();
             ASSERT_TRUE(platform::testing::dropPaths(w, {path}));
             EXPECT_TRUE(w.takeDrop());
         }},
    };
    const std::string path = makeFile("program.exe", makeFixture().bytes);
    for (const Way& way : ways) {
        engine::SearchState freshState;
        frmImsift fresh(freshState, desktop.services());
        fresh.setDropLoop(DropLoop::Manual);
        way.give(fresh, path);
        // QApplication reports a focus widget only for the active window, so the focus checks have
        // to wait for activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh)) << way.name;
        ASSERT_EQ(freshState.SourcePath, path) << way.name;
        EXPECT_EQ(QApplication::focusWidget(), &fresh.cmdGO) << way.name;
        // Qt styles use this attribute to decide whether to draw the focus ring, so focus given by
        // code needs it set as well.
        EXPECT_TRUE(fresh.testAttribute(Qt::WA_KeyboardFocusChange)) << way.name << ": the ring shows";
        pressReturnOnFocus();
        EXPECT_TRUE(testsupport::waitForSearchEnd(fresh)) << way.name;
        // The list belongs to the fixture and is not cleared between the ways, so an end caused by
        // any of them would show here.
        EXPECT_TRUE(endStatuses.empty()) << way.name;
        EXPECT_EQ(fresh.pnlMESG.caption(), QStringLiteral("処理が終了しました")) << way.name;
        fresh.Unload();
    }
}

TEST_F(Focus, WithoutASourceTheChosenMethodHasTheFocusAndReturnEndsNothing) {
    for (const int chosen : {0, 1}) {
        engine::SearchState freshState;
        frmImsift fresh(freshState, desktop.services());
        fresh.setDropLoop(DropLoop::Manual);
        // The method is chosen before Show, and both are tried, so the focus must follow the
        // choice and not simply land on the first button.
        fresh.OptSerch(chosen).setValue(true);
        fresh.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh));
        EXPECT_EQ(QApplication::focusWidget(), &fresh.OptSerch(chosen)) << chosen;
        pressReturnOnFocus();
        EXPECT_TRUE(endStatuses.empty()) << chosen;
        EXPECT_TRUE(fresh.isVisible()) << chosen;
        EXPECT_TRUE(fresh.OptSerch(chosen).Value()) << chosen;
        fresh.Unload();
    }
}

TEST_F(Focus, ARefusedSourceLeavesTheFocusOffClose) {
    showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The same window takes every refusal in turn, so the focus must also stay off Close after
    // repeated failures.
    for (const RefusedSource& c : refusedSources()) {
        EXPECT_FALSE(window.SelectSource(c.path));
        EXPECT_NE(QApplication::focusWidget(), &window.cmdCLOSE) << c.path;
    }
}

TEST_F(Focus, TabWalksTheControlsTopToBottom) {
    showWindow();
    // Start is enabled only once there is a source. Without one, nextTabStop would skip it and go
    // from the second method button straight to Close.
    ASSERT_TRUE(window.SelectSource(makeFile("program.exe", samples::filler(100))));
    // A default button can take a Return pressed on another control, so neither button may be one.
    EXPECT_FALSE(window.cmdGO.autoDefault() || window.cmdGO.isDefault());
    EXPECT_FALSE(window.cmdCLOSE.autoDefault() || window.cmdCLOSE.isDefault());
    EXPECT_EQ(nextTabStop(&window.OptSerch(0)), &window.OptSerch(1));
    EXPECT_EQ(nextTabStop(&window.OptSerch(1)), &window.cmdGO);
    EXPECT_EQ(nextTabStop(&window.cmdGO), &window.cmdCLOSE);
}

TEST_F(Focus, TheRingIsDrawnOnTheFocusedButton) {
    showWindow();
    ASSERT_TRUE(window.SelectSource(makeFile("program.exe", samples::filler(100))));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), &window.cmdGO);
    // The two pictures differ only in the attribute, as the button keeps the focus throughout, so
    // a difference between them is the ring.
    const QImage withRing = window.cmdGO.grab().toImage();
    window.setAttribute(Qt::WA_KeyboardFocusChange, false);
    const QImage withoutRing = window.cmdGO.grab().toImage();
    EXPECT_NE(withRing, withoutRing);
}

}  // namespace
}  // namespace mainwindowtest
