// The whole path a user takes: Start on a source with two pictures; the viewer comes up for each while the
// search waits, the first is saved and the second closed, and the search runs to its end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>

#include "platform/gui/command_button.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/image.h"
#include "platform/gui/msg_box.h"
#include "samples/bmp_maker.h"
#include "tests/support/temp_folder.h"
#include "tests/viewer/walk_fixture.h"
#include "windows/main/frm_imsift.h"
#include "windows/viewer/frm_bmp.h"

namespace {

using testsupport::readAll;

TEST(WholePath, StartShowsEachPictureSavesTheFirstClosesTheSecondAndFinishes) {
    testsupport::TempFolder folder;
    samples::Bytes source = samples::filler(1000);
    samples::append(source, samples::makeBmpFile(48, 32, 24));
    samples::append(source, samples::filler(9000, 3));
    samples::append(source, samples::makeBmpFile(320, 240, 8));
    samples::append(source, samples::filler(6000, 5));
    const std::string sourcePath = folder.write("tool.exe", source);

    engine::SearchState state;
    testsupport::TestDesktop desktop;
    frmImsift window(state, desktop.services());
    window.setDropLoop(DropLoop::Manual);
    viewertest::showInRealViewers(window, state, desktop);
    window.Show();
    ASSERT_TRUE(window.SelectSource(sourcePath));

    std::vector<platform::DialogRequest> dialogs;
    desktop.chooseFile = [&](const platform::DialogRequest& r) {
        dialogs.push_back(r);
        return std::optional<QString>(r.fileName);
    };
    std::vector<QString> boxes;
    desktop.showMessage = [&](const platform::MsgBoxRequest& r) { boxes.push_back(r.text); };
    std::vector<QSize> pictures;
    samples::Bytes firstWorkFile;
    desktop.viewerShown = [&](frmBMP& viewer) {
        pictures.push_back(viewer.imgBMP->picture().size());
        EXPECT_TRUE(viewer.isVisible());
        EXPECT_TRUE(window.isSearching());
        // While the picture is shown, Start, Open and the method wait; Stop and Close do not.
        EXPECT_FALSE(window.cmdGO.isEnabled());
        EXPECT_FALSE(window.open.isEnabled());
        EXPECT_FALSE(window.OptSerch(1).isEnabled());
        EXPECT_FALSE(window.mode_info.isEnabled());
        EXPECT_TRUE(window.stop.isEnabled());
        EXPECT_TRUE(window.cmdCLOSE.isEnabled());
        EXPECT_EQ(viewer.Top(), window.Top());
        EXPECT_EQ(viewer.Left(), window.Left());
        if (pictures.size() == 1) {
            firstWorkFile = readAll(state.WorkPath);
            QTest::mouseClick(viewer.cmdSAVE, Qt::LeftButton);
        }
        // Close in any case, so a Save that failed cannot leave the search waiting.
        if (viewer.isLoaded()) QTest::mouseClick(viewer.cmdCLOSE, Qt::LeftButton);
    };

    QTest::mouseClick(&window.cmdGO, Qt::LeftButton);
    EXPECT_TRUE(testsupport::waitForSearchEnd(window));

    desktop.viewerShown = {};
    desktop.chooseFile = {};
    desktop.showMessage = {};

    EXPECT_EQ(pictures, (std::vector<QSize>{{48, 32}, {320, 240}}));
    ASSERT_EQ(dialogs.size(), 1u);
    const std::string saved = sourcePath + " BMP01.bmp";
    EXPECT_EQ(dialogs[0].fileName.toStdString(), saved);
    EXPECT_EQ(readAll(saved), firstWorkFile);
    EXPECT_EQ(state.SaveCount, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(window.isSearching());
    EXPECT_EQ(window.pnlMESG.caption(), QStringLiteral("処理が終了しました"));
    EXPECT_TRUE(window.OptSerch(1).isEnabled());
    EXPECT_FALSE(window.stop.isEnabled());
}

}  // namespace
