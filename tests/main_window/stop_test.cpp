// Stop: during a search the user can end it at any time, from the menu or with Esc; the search ends at
// its next check, the source is closed, the work file cleared, "処理を中止しました" shown with the progress
// where it stopped, and Start and Open are available again. A stop after the end changes nothing.
#include <QAction>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "engine/work_file.h"
#include "tests/main_window/window_fixture.h"

namespace mainwindowtest {
namespace {

const QString kStopped = QStringLiteral("処理を中止しました");
const QString kFinished = QStringLiteral("処理が終了しました");

class Stopping : public WindowTest {
  protected:
    Stopping() {
        window.setShowBMP([this](const engine::FoundImage&) -> platform::Form* {
            ++shownImages;
            workFileWhileShown = std::filesystem::exists(state.WorkPath);
            if (duringImage) duringImage();
            return nullptr;
        });
        showWindow();
    }

    // Chooses a source of these bytes.
    void choose(const samples::Bytes& bytes) {
        ASSERT_TRUE(window.SelectSource(makeFile("source.dll", bytes)));
        shown.clear();
    }

    // Asks for the stop as soon as the search first hands over to the window.
    void stopAtFirstYield(std::function<void()> how) { QTimer::singleShot(0, &window, std::move(how)); }

    // What must hold after any stop: the search is over and the window is ready for the next Start.
    void expectStoppedAndReady() {
        EXPECT_FALSE(window.isSearching());
        EXPECT_EQ(window.pnlMESG.caption(), kStopped);
        const std::vector<QString> texts = messages();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), kStopped);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), kFinished), 0);
        EXPECT_FALSE(state.SourceFileNo.isOpen());
        EXPECT_FALSE(state.WorkPath.empty());
        EXPECT_FALSE(std::filesystem::exists(state.WorkPath));
        EXPECT_TRUE(window.cmdGO.isEnabled());
        EXPECT_TRUE(window.open.isEnabled());
        EXPECT_FALSE(window.stop.isEnabled());
        EXPECT_TRUE(window.OptSerch(1).isEnabled());
    }

    int shownImages = 0;
    bool workFileWhileShown = false;
    std::function<void()> duringImage;
};

struct StopCase {
    const char* how;
    void (*stop)(frmImsift& window);
};

class StoppingBy : public Stopping, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppingBy, ASearchWithNoImageShownStopsAtTheNextBlock) {
    choose(samples::filler(200000));
    stopAtFirstYield([this] {
        EXPECT_TRUE(window.stop.isEnabled());
        GetParam().stop(window);
    });
    QTest::mouseClick(&window.cmdGO, Qt::LeftButton);
    waitForSearch();
    expectStoppedAndReady();
    // The first block of 32000 was searched, and the progress stays there.
    EXPECT_DOUBLE_EQ(window.pnlExec.floodPercent(), 32001.0 / 200000.0 * 100.0);
    EXPECT_EQ(state.ScanPos, 32001);
}

INSTANTIATE_TEST_SUITE_P(Every, StoppingBy,
                         ::testing::Values(StopCase{"menu", [](frmImsift& w) { w.stop.action()->trigger(); }},
                                           StopCase{"Esc",
                                                    [](frmImsift& w) {
                                                        w.activateWindow();
                                                        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
                                                        QTest::keyClick(&w, Qt::Key_Escape);
                                                    }}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return std::string(info.param.how);
                         });

TEST_F(Stopping, AStopWhileAnImageIsShownEndsTheSearchWhenTheImageIsGone) {
    // The information-header method finds two images in the fixture; the stop comes at the first.
    const Fixture fixture = makeFixture();
    choose(fixture.bytes);
    window.mode_info.action()->trigger();
    duringImage = [this] {
        EXPECT_TRUE(window.stop.isEnabled());
        window.stop.action()->trigger();
        EXPECT_FALSE(window.stop.isEnabled());
    };
    window.cmdGO.click();
    waitForSearch();
    EXPECT_EQ(shownImages, 1);
    EXPECT_TRUE(workFileWhileShown);
    expectStoppedAndReady();
    // Stopped inside the first block, before any progress was set.
    EXPECT_EQ(window.pnlExec.floodPercent(), 0.0);
}

TEST_F(Stopping, AStopAtTheLastBlockStopsWithTheProgressAtItsEndAndAStopAfterTheEndChangesNothing) {
    // One block: its Yield is the search's last.
    choose(samples::filler(20000));
    stopAtFirstYield([this] { window.stop.action()->trigger(); });
    window.cmdGO.click();
    waitForSearch();
    expectStoppedAndReady();
    EXPECT_EQ(window.pnlExec.floodPercent(), 100.0);

    // The next search is not stopped by the last one's request, nor by a stop that comes too late.
    window.cmdGO.click();
    waitForSearch();
    EXPECT_EQ(window.pnlMESG.caption(), kFinished);
    window.stop_Click();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.pnlMESG.caption(), kFinished);
    EXPECT_FALSE(window.stop.isEnabled());
}

TEST_F(Stopping, CloseDuringAShownImageEndsTheProgramAndTheSearchGoesNoFurther) {
    const Fixture fixture = makeFixture();
    choose(fixture.bytes);
    window.mode_info.action()->trigger();
    duringImage = [this] { QTest::mouseClick(&window.cmdCLOSE, Qt::LeftButton); };
    window.cmdGO.click();
    waitForSearch();
    EXPECT_EQ(endStatuses, std::vector<int>{0});
    EXPECT_EQ(shownImages, 1);
    EXPECT_FALSE(window.isSearching());
    EXPECT_FALSE(std::filesystem::exists(state.WorkPath));
}

}  // namespace
}  // namespace mainwindowtest
