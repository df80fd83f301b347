// Dropped files: the first file of a drop is taken and the drop released, long names whole, a folder
// refused; and the program's own way, which takes drops as they come, in the event loop, until Close.
#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <filesystem>

#include "platform/gui/drop_queue.h"
#include "platform/gui/drop_testing.h"
#include "platform/gui/program_end.h"
#include "platform/japanese_reason.h"
#include "tests/main_window/window_fixture.h"

namespace mainwindowtest {
namespace {

// GoogleTest builds a new fixture for each test, so every test here starts with its own window
// already shown. The tests then take drops by hand: dropPaths only leaves a drop waiting, and
// takeDrop picks it up.
class Dropping : public WindowTest {
  protected:
    Dropping() { showWindow(); }
};

TEST_F(Dropping, TakesTheFirstOfThreeFilesAndReleasesTheDrop) {
    const std::string first = makeFile("first.exe", samples::filler(1000));
    const std::string second = makeFile("second.exe", samples::filler(2000));
    const std::string third = makeFile("third.exe", samples::filler(3000));
    // The count is compared before and after instead of with zero, so drops left alive elsewhere
    // cannot upset the check.
    const std::size_t liveBefore = platform::liveDropCount();
    // A value other than zero, so the 0 expected below can only come from taking the drop.
    state.SaveCount = 5;
    ASSERT_TRUE(platform::testing::dropPaths(window, {first, second, third}));
    EXPECT_EQ(state.SourcePath, "");  // nothing is taken until the loop looks
    EXPECT_TRUE(window.takeDrop());
    EXPECT_EQ(state.SourcePath, first);
    // The three files differ in size, so the caption also tells which was taken: the second would
    // read 2,000 and the third 3,000.
    EXPECT_EQ(window.lblFileSize.caption(), "(1,000Bytes)");
    EXPECT_EQ(state.SaveCount, 0);
    EXPECT_EQ(window.pnlExec.floodPercent(), 0.0);
    EXPECT_EQ(platform::liveDropCount(), liveBefore);
    EXPECT_FALSE(window.takeDrop());  // one drop, one message
}

TEST_F(Dropping, ALongNameIsTakenWhole) {
    std::filesystem::path dir = folder.path();
    // Four folder names of 60 letters with their separators make 4 * 61 = 244 bytes, and the file
    // name adds 43 more in UTF-8 (13 characters of 3 bytes, then ".exe"). The path thus passes 255
    // bytes whatever the temporary folder is called, while each single name stays short enough for
    // common file systems.
    for (int level = 0; level < 4; ++level) dir /= std::string(60, static_cast<char>('a' + level));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "ファイル名の長いプログラム.exe").string();
    writeFileAt(path, samples::filler(10));
    ASSERT_GT(path.size(), 255u);
    ASSERT_TRUE(platform::testing::dropPaths(window, {path}));
    EXPECT_TRUE(window.takeDrop());
    EXPECT_EQ(state.SourcePath, path);
    EXPECT_EQ(window.lblFileName.caption(), QString::fromStdString(path));
}

TEST_F(Dropping, ADroppedFolderLeavesTheSelectionAndSaysWhy) {
    const std::string kept = makeFile("kept.exe", samples::filler(10));
    // A source is chosen first, so that a refused drop has a selection it could wrongly clear.
    ASSERT_TRUE(window.SelectSource(kept));
    const std::size_t liveBefore = platform::liveDropCount();
    ASSERT_TRUE(platform::testing::dropPaths(window, {folder.path().string()}));
    // True here means that a drop was waiting and has been dealt with, not that its path became
    // the source.
    EXPECT_TRUE(window.takeDrop());
    EXPECT_EQ(state.SourcePath, kept);
    EXPECT_EQ(window.lblFileSize.caption(), "(10Bytes)");
    // Only the start is compared, because the system's reason follows the path and its wording
    // depends on the installed translations.
    EXPECT_TRUE(window.pnlMESG.caption().startsWith("ファイルを開けません: " +
                                                    QString::fromStdString(folder.path().string())));
    // A refused drop must be released just as an accepted one is.
    EXPECT_EQ(platform::liveDropCount(), liveBefore);
}

TEST_F(Dropping, ARefusedDropWithALongPathShowsTheWholeReasonAndALongNameKeepsItsFileName) {
    std::filesystem::path dir = folder.path();
    for (int level = 0; level < 4; ++level) dir /= std::string(50, static_cast<char>('a' + level));
    std::filesystem::create_directories(dir / "work");
    const QString refused = QString::fromStdString((dir / "work").string());
    ASSERT_TRUE(platform::testing::dropPaths(window, {refused.toStdString()}));
    EXPECT_TRUE(window.takeDrop());
    // The expected reason comes from the same function the window's messages use, so the test
    // holds whether or not the Japanese translations are installed.
    const QString isADirectory = " (" + QString::fromStdString(platform::japaneseSystemReason(EISDIR)) + ")";
    const QString full = QStringLiteral("ファイルを開けません: ") + refused + isADirectory;
    EXPECT_EQ(window.pnlMESG.caption(), full);
    EXPECT_EQ(window.pnlMESG.toolTip(), full);
    // The caption and the tooltip hold the full text, while shownText is what fits on the panel.
    // It must differ from the full text yet keep both ends, so the cut falls inside the path and
    // the reason stays readable.
    const QString shown = window.pnlMESG.shownText();
    EXPECT_NE(shown, full);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("ファイルを開けません: "))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(isADirectory)) << shown.toStdString();

    const std::string taken = (dir / "ファイル名の長いプログラム.exe").string();
    writeFileAt(taken, samples::filler(10));
    ASSERT_TRUE(window.SelectSource(taken));
    EXPECT_EQ(window.lblFileName.caption(), QString::fromStdString(taken));
    EXPECT_EQ(window.lblFileName.toolTip(), QString::fromStdString(taken));
    EXPECT_TRUE(window.lblFileName.shownText().endsWith(QStringLiteral("/ファイル名の長いプログラム.exe")))
        << window.lblFileName.shownText().toStdString();
}

TEST_F(Dropping, ClosingFromTheFrameStopsTakingDrops) {
    window.close();
    EXPECT_FALSE(window.acceptsFileDrops());
}

// The program's own way: a drop is taken as the event loop runs, and Close ends the loop.
TEST(DropLoop, TakesDropsUntilClose) {
    // The state, the loop and the list of statuses are declared before the window, so they are
    // destroyed after it and the references to them stay valid for its whole life.
    engine::SearchState state;
    testsupport::TempFolder folder;
    const std::string path = folder.write("dropped.exe", samples::filler(77));
    std::vector<int> ends;
    QEventLoop loop;
    platform::WindowServices services;
    // Stands in for ending the process: it records the status and quits the local loop, which lets
    // the checks after exec run.
    services.endProgram = [&](int status) {
        ends.push_back(status);
        loop.quit();
    };
    frmImsift window(state, services);
    QString takenCaption;
    // Each step is queued by the one before, so it runs on a later pass of the loop.
    QTimer::singleShot(0, &window, [&] {
        // takeDrop is not called in this test. The window has to notice the drop by itself before
        // the next queued step reads the caption.
        EXPECT_TRUE(platform::testing::dropPaths(window, {path}));
        QTimer::singleShot(0, &window, [&] {
            // The caption is copied before Close is clicked, so the check after the loop sees what
            // the window showed while still open.
            takenCaption = window.lblFileSize.caption();
            window.cmdCLOSE.click();
        });
    });
    // Keeps a broken loop from hanging the suite; it never fires when the loop works.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the loop did not end";
        loop.quit();
    });
    guard.start(10000);
    window.Show();
    loop.exec();
    EXPECT_EQ(takenCaption, "(77Bytes)");
    EXPECT_EQ(state.SourcePath, path);
    EXPECT_EQ(state.EndFlag, "end");
    EXPECT_EQ(ends, std::vector<int>{0});
}

TEST_F(Dropping, WithTheListChosenSeveralFilesOrAFolderOpenOneGalleryOfThemAll) {
    const std::string first = makeFile("first.exe", samples::filler(1000));
    const std::string second = makeFile("second.exe", samples::filler(2000));
    std::vector<std::pair<engine::SearchOptions, std::vector<std::string>>> opened;
    // Records each request instead of opening a gallery, so the test can count the calls and
    // compare their options and paths.
    window.setShowSources([&](const engine::SearchOptions& options, std::vector<std::string> sources) {
        opened.emplace_back(options, std::move(sources));
    });
    // Without the list: the plain flow, one file at a time.
    ASSERT_TRUE(platform::testing::dropPaths(window, {first, second}));
    EXPECT_TRUE(window.takeDrop());
    EXPECT_EQ(state.SourcePath, first);
    EXPECT_TRUE(opened.empty());

    window.view_list_Click();
    window.validate_Click();
    // The order is reversed from the drop above. This shows that the paths are passed on in drop
    // order, and a wrong fall back to the plain flow would change the source from first to second.
    ASSERT_TRUE(platform::testing::dropPaths(window, {second, first}));
    EXPECT_TRUE(window.takeDrop());
    // A lone folder also goes to the gallery now, although the plain flow refuses it.
    ASSERT_TRUE(platform::testing::dropPaths(window, {folder.path().string()}));
    EXPECT_TRUE(window.takeDrop());
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].second, (std::vector<std::string>{second, first}));
    EXPECT_EQ(opened[0].first.validation, engine::Validation::On);
    EXPECT_EQ(opened[1].second, std::vector<std::string>{folder.path().string()});
    EXPECT_EQ(state.SourcePath, first) << "the chosen source stays";
    // One file is chosen as always.
    ASSERT_TRUE(platform::testing::dropPaths(window, {second}));
    // The list is still chosen, but a single file takes the plain way: the source changes and no
    // third gallery opens.
    EXPECT_TRUE(window.takeDrop());
    EXPECT_EQ(state.SourcePath, second);
    EXPECT_EQ(opened.size(), 2u);
}

}  // namespace
}  // namespace mainwindowtest
