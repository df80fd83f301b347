// Start: the method read when Start is pressed, the messages and progress as the window shows them,
// and what stays usable while the search runs (method yes; Start, Open and drops wait for its end).
#include <QAction>
#include <QTest>
#include <filesystem>

#include "platform/gui/drop_queue.h"
#include "platform/gui/drop_testing.h"
#include "tests/main_window/window_fixture.h"

namespace mainwindowtest {
namespace {

// The first arg fills %1 and the second %2, without digit grouping: a size of 1078 at 4096 gives
// "BMP検出: (1078 Bytes) 4096".
QString found(std::int64_t size, std::int64_t position) {
    return QStringLiteral("BMP検出: (%1 Bytes) %2").arg(size).arg(position);
}

class Searching : public WindowTest {
  protected:
    Searching() {
        window.setShowBMP([this](const engine::FoundImage&) -> platform::Form* {
            shownAt.push_back(state.FileHeader.bfSize);
            if (duringImage) duringImage();
            return nullptr;
        });
        showWindow();
        source = makeFile("source.exe", fixture.bytes);
        EXPECT_TRUE(window.SelectSource(source));
        shown.clear();
    }

    // Members are initialised before the constructor's body runs, so the bytes are ready when the
    // body writes them to the source file.
    Fixture fixture = makeFixture();
    std::string source;
    std::vector<std::int32_t> shownAt;  // bfSize of the work file's header at each ShowBMP
    std::function<void()> duringImage;  // runs inside each ShowBMP, while the search waits
};

TEST_F(Searching, FileHeaderSearchShowsItsMessagesInOrder) {
    QTest::mouseClick(&window.cmdGO, Qt::LeftButton);
    waitForSearch();
    const std::vector<QString> expected = {"ファイルヘッダ処理を開始", found(fixture.bmpSize, fixture.bmpAt),
                                           "ファイルヘッダ処理中", "処理が終了しました"};
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(window.pnlMESG.caption(), "処理が終了しました");
    EXPECT_EQ(window.pnlExec.floodPercent(), 100.0);
    EXPECT_EQ(shownAt.size(), 1u);
    EXPECT_FALSE(window.isSearching());
}

TEST_F(Searching, TheStateKeepsTheLastImagesHeadersAndTheLastBlock) {
    // By the information header the last image is the headerless one, behind a made file header.
    window.mode_info.action()->trigger();
    QTest::mouseClick(&window.cmdGO, Qt::LeftButton);
    waitForSearch();
    ASSERT_EQ(shownAt.size(), 2u);
    EXPECT_EQ(state.ScanPos, state.SourceLength);
    EXPECT_EQ(state.InfoHeader.biSize, 40);
    EXPECT_EQ(state.InfoHeader.biSizeImage, fixture.dibImageSize);
    EXPECT_EQ(std::string(state.FileHeader.bfType.begin(), state.FileHeader.bfType.end()), "BM");
    EXPECT_EQ(state.FileHeader.bfOffBits, 54);
    EXPECT_EQ(state.FileHeader.bfSize, 54 + fixture.dibImageSize)
        << "the made header's, the work file's length";

    // By the file header, the image's own header and the 40 bytes after it.
    window.mode_file.action()->trigger();
    QTest::mouseClick(&window.cmdGO, Qt::LeftButton);
    waitForSearch();
    ASSERT_EQ(shownAt.size(), 3u);
    EXPECT_EQ(state.FileHeader.bfSize, fixture.bmpSize);
    EXPECT_EQ(state.InfoHeader.biWidth, 8);
    EXPECT_EQ(state.InfoHeader.biHeight, 4);
}

TEST_F(Searching, AWorkFolderRemovedWhileTheWindowRunsIsMadeAgainAtTheNextStart) {
    QTest::mouseClick(&window.cmdGO, Qt::LeftButton);
    waitForSearch();
    ASSERT_EQ(shownAt.size(), 1u);
    const std::filesystem::path removed = std::filesystem::path(state.WorkPath).parent_path();
    ASSERT_TRUE(std::filesystem::exists(removed));
    // As a clean-up of the cache by another program would.
    std::filesystem::remove_all(removed);
    shown.clear();
    shownAt.clear();
    QTest::mouseClick(&window.cmdGO, Qt::LeftButton);
    waitForSearch();
    EXPECT_EQ(shownAt.size(), 1u);
    EXPECT_EQ(window.pnlMESG.caption(), "処理が終了しました");
    const std::filesystem::path made = std::filesystem::path(state.WorkPath).parent_path();
    EXPECT_NE(made, removed);
    EXPECT_TRUE(std::filesystem::is_directory(made));
    EXPECT_EQ(std::filesystem::status(made).permissions(), std::filesystem::perms::owner_all);
}

TEST_F(Searching, TheMethodIsReadWhenStartIsPressed) {
    struct Case {
        const char* how;
        std::function<void()> choose;
        std::vector<QString> foundMessages;
    };
    const std::vector<QString> byFileHeader = {found(fixture.bmpSize, fixture.bmpAt)};
    const std::vector<QString> byInfoHeader = {found(fixture.bmpSize - 54, fixture.bmpAt + 14),
                                               found(fixture.dibImageSize, fixture.dibAt)};
    const Case cases[] = {
        {"menu mode_info", [&] { window.mode_info.action()->trigger(); }, byInfoHeader},
        {"menu mode_file", [&] { window.mode_file.action()->trigger(); }, byFileHeader},
        {"button OptSerch(1)", [&] { QTest::mouseClick(&window.OptSerch(1), Qt::LeftButton); }, byInfoHeader},
        {"button OptSerch(0)", [&] { QTest::mouseClick(&window.OptSerch(0), Qt::LeftButton); }, byFileHeader},
    };
    for (const Case& c : cases) {
        c.choose();
        shown.clear();
        window.cmdGO.click();
        waitForSearch();
        waitForSearch();
        std::vector<QString> foundMessages;
        for (const QString& text : messages()) {
            if (text.startsWith("BMP検出")) foundMessages.push_back(text);
        }
        EXPECT_EQ(foundMessages, c.foundMessages) << c.how;
    }
}

TEST_F(Searching, StartAndOpenWaitForTheEndWhileTheMethodStaysLiveBetweenImages) {
    bool checkedDuringImage = false;
    bool checkedBetweenImages = false;
    duringImage = [&] {
        checkedDuringImage = true;
        EXPECT_TRUE(window.isSearching());
        EXPECT_FALSE(window.cmdGO.isEnabled());
        EXPECT_FALSE(window.open.isEnabled());
        EXPECT_TRUE(window.cmdCLOSE.isEnabled());
        EXPECT_TRUE(window.stop.isEnabled());
        // The picture shown holds the method too, as it holds Start and Open.
        EXPECT_FALSE(window.OptSerch(1).isEnabled());
        EXPECT_FALSE(window.mode_info.isEnabled());
        window.cmdGO_Click();  // a Start now is refused
    };
    QObject::connect(&window, &frmImsift::messageShown, &window, [&](const QString& text) {
        if (text != QStringLiteral("ファイルヘッダ処理中")) return;
        checkedBetweenImages = true;
        EXPECT_TRUE(window.isSearching());
        EXPECT_FALSE(window.cmdGO.isEnabled());
        EXPECT_FALSE(window.open.isEnabled());
        EXPECT_TRUE(window.OptSerch(1).isEnabled());
        EXPECT_TRUE(window.mode_info.isEnabled());
        // A change of method now is for the next Start.
        window.mode_info.action()->trigger();
        window.cmdGO_Click();
    });
    window.cmdGO.click();
    waitForSearch();
    EXPECT_TRUE(checkedDuringImage);
    EXPECT_TRUE(checkedBetweenImages);
    EXPECT_EQ(shownAt.size(), 1u);  // one file-header image, no second search inside the first
    EXPECT_TRUE(window.cmdGO.isEnabled());
    EXPECT_TRUE(window.open.isEnabled());
    EXPECT_FALSE(window.stop.isEnabled());
    EXPECT_TRUE(window.OptSerch(1).Value());
}

TEST_F(Searching, AModalBoxOverTheWindowHoldsTheNextPictureUntilItIsClosed) {
    // The information-header method finds two images; a box like the about box opens at the first.
    window.mode_info.action()->trigger();
    platform::Form box;
    box.setOwner(window);
    duringImage = [&] {
        if (shownAt.size() == 1) box.Show(platform::ShowMode::Modal);
    };
    window.cmdGO.click();
    const QString second = found(fixture.dibImageSize, fixture.dibAt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages().empty() && messages().back() == second; }));
    // The search has reached the second picture; while the box is up, no viewer comes for it.
    QTest::qWait(300);
    EXPECT_EQ(shownAt.size(), 1u);
    EXPECT_TRUE(window.isSearching());
    box.Unload();
    waitForSearch();
    EXPECT_EQ(shownAt.size(), 2u);
    EXPECT_EQ(window.pnlMESG.caption(), "処理が終了しました");
}

TEST_F(Searching, AFileDroppedDuringTheSearchIsTakenWhenItEnds) {
    const std::string other = makeFile("other.dll", samples::filler(99));
    duringImage = [&] { EXPECT_TRUE(platform::testing::dropPaths(window, {other})); };
    window.cmdGO.click();
    waitForSearch();
    EXPECT_EQ(state.SourcePath, source);
    EXPECT_EQ(window.pnlMESG.caption(), "処理が終了しました");
    EXPECT_TRUE(window.takeDrop());
    EXPECT_EQ(state.SourcePath, other);
    EXPECT_EQ(window.lblFileSize.caption(), "(99Bytes)");
}

TEST_F(Searching, ASourceGoneSinceItWasChosenStopsWithTheReason) {
    std::filesystem::remove(source);
    window.cmdGO.click();
    waitForSearch();
    const QString message = window.pnlMESG.caption();
    EXPECT_TRUE(message.startsWith("ファイルを開けません: " + QString::fromStdString(source)))
        << message.toStdString();
    EXPECT_TRUE(shownAt.empty());
    EXPECT_TRUE(window.cmdGO.isEnabled());
}

}  // namespace
}  // namespace mainwindowtest
