// A PNG picture on the user's whole path: a validated information search shows it in the viewer,
// sized from IHDR like any picture of its size, and Save proposes " BMPnn.png" and keeps its bytes.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "platform/gui/command_button.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/image.h"
#include "platform/gui/msg_box.h"
#include "tests/support/png_builder.h"
#include "tests/support/temp_folder.h"
#include "tests/viewer/walk_fixture.h"
#include "windows/main/frm_imsift.h"
#include "windows/viewer/frm_bmp.h"
#include "windows/viewer/save_image.h"

namespace {

using testsupport::readAll;

// Plants two PNGs in filler, runs the search by clicking cmdGO and does the work for each picture
// inside the viewerShown callback. The values are copied into shown while a viewer is up and
// compared after the search has ended, when the viewers can no longer be asked.
TEST(PngPath, TheViewerShowsAPngAtItsSizeAndSaveKeepsItsBytesAsPng) {
    testsupport::TempFolder folder;
    // 640 x 480: the size at which a BMP grows the viewer to 10240 x 7980 twips; then a small one.
    const samples::Bytes large = testsupport::pngFile({.width = 640, .height = 480});
    const samples::Bytes small =
        testsupport::pngFile({.width = 32, .height = 24, .depth = 8, .colourType = 2});
    // Filler lies before, between and after the pictures, so neither starts or ends the source and
    // the search has to find where each one stops.
    samples::Bytes source = samples::filler(1000);
    samples::append(source, large);
    samples::append(source, samples::filler(5000, 3));
    samples::append(source, small);
    samples::append(source, samples::filler(700, 5));
    const std::string sourcePath = folder.write("tool.exe", source);

    engine::SearchState state;
    testsupport::TestDesktop desktop;
    frmImsift window(state, desktop.services());
    window.setDropLoop(DropLoop::Manual);
    viewertest::showInRealViewers(window, state, desktop);
    window.Show();
    ASSERT_TRUE(window.SelectSource(sourcePath));
    QTest::mouseClick(&window.OptSerch(1), Qt::LeftButton);
    window.validate.action()->trigger();

    std::vector<platform::DialogRequest> dialogs;
    // The chooser accepts the proposed name unchanged, so the saved file lands beside tool.exe in
    // the temporary folder.
    desktop.chooseFile = [&](const platform::DialogRequest& r) {
        dialogs.push_back(r);
        return std::optional<QString>(r.fileName);
    };
    std::vector<QString> boxes;
    desktop.showMessage = [&](const platform::MsgBoxRequest& r) { boxes.push_back(r.text); };
    struct Shown {
        QSize picture;
        int width;
        int height;
        // Read while the viewer is up, because the same state.WorkPath is expected to hold the
        // large PNG for the first picture and the small one for the second.
        samples::Bytes workFile;
    };
    std::vector<Shown> shown;
    desktop.viewerShown = [&](frmBMP& viewer) {
        shown.push_back(
            {viewer.imgBMP->picture().size(), viewer.Width(), viewer.Height(), readAll(state.WorkPath)});
        // The size is 1 just after the first push, so the large picture alone is saved.
        if (shown.size() == 1) QTest::mouseClick(viewer.cmdSAVE, Qt::LeftButton);
        // A successful save has already closed the viewer, so the Close click is meant for a
        // viewer that is still open.
        if (viewer.isLoaded()) QTest::mouseClick(viewer.cmdCLOSE, Qt::LeftButton);
    };

    QTest::mouseClick(&window.cmdGO, Qt::LeftButton);
    EXPECT_TRUE(testsupport::waitForSearchEnd(window));

    // The callbacks hold references to dialogs, boxes and shown, which are destroyed before window
    // and desktop, so they are cleared before the test ends.
    desktop.viewerShown = {};
    desktop.chooseFile = {};
    desktop.showMessage = {};

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].picture, QSize(640, 480)) << "Qt decodes the PNG itself";
    EXPECT_EQ(shown[0].width, 10240);
    EXPECT_EQ(shown[0].height, 7980);
    EXPECT_EQ(shown[0].workFile, large) << "the work file is the PNG's own bytes";
    EXPECT_EQ(shown[1].picture, QSize(32, 24));
    EXPECT_EQ(shown[1].workFile, small);
    // One request for two pictures: the second viewer was closed without Save.
    ASSERT_EQ(dialogs.size(), 1u);
    const std::string saved = sourcePath + " BMP01.png";
    EXPECT_EQ(dialogs[0].fileName.toStdString(), saved);
    EXPECT_EQ(dialogs[0].filter, QString::fromUtf8(engine::kindRow(engine::ImageKind::Png).saveFilter));
    EXPECT_EQ(dialogs[0].title, QStringLiteral("PNG画像を保存する"));
    EXPECT_EQ(readAll(saved), large);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(window.pnlMESG.caption(), QStringLiteral("処理が終了しました"));
}

}  // namespace
