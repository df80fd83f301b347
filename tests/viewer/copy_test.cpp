// Copy inside the viewer: Ctrl+C and the picture's context menu put on the clipboard what the gallery's
// copy does: the picture with its transparency, its file's bytes under its own type, and the file named
// as Save names it.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "engine/image_bytes.h"
#include "engine/work_file.h"
#include "platform/gui/image.h"
#include "platform/work_directory.h"
#include "samples/bmp_maker.h"
#include "tests/support/search_end.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_desktop.h"
#include "tests/viewer/viewer_fixture.h"
#include "windows/main/frm_imsift.h"
#include "windows/viewer/frm_bmp.h"

namespace {

// The constructor used here copies the data, so the result stays valid after the vector is gone.
QByteArray asBytes(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

QByteArray fileBytes(const QUrl& url) {
    return asBytes(testsupport::readAll(url.toLocalFile().toStdString()));
}

// The checks on the clipboard run inside viewerShown, while the viewer opened by the search is
// still up. What they find is kept in outer variables, so the asserts after the search also catch
// a run in which no viewer appeared.
TEST(ViewerCopy, CtrlCCopiesAnIconWithItsTransparencyAndItsFileAsSaveNamesIt) {
    constexpr int kSide = 32;
    testsupport::TempFolder folder;
    // The icon is a bare DIB 1500 bytes into the source, with no file header of its own.
    samples::Bytes source = samples::filler(1500);
    samples::append(source, samples::makeIconDib(kSide, kSide, 8));
    samples::append(source, samples::filler(3000, 3));
    const std::string sourcePath = folder.write("shell.dll", source);

    engine::SearchState state;
    testsupport::TestDesktop desktop;
    frmImsift window(state, desktop.services());
    window.setDropLoop(DropLoop::Manual);
    window.setShowBMP([&](const engine::FoundImage& image) -> platform::Form* {
        return frmBMP::ShowBMP(window, state, image, state.SourceFileNo, {}, desktop.viewerSetup());
    });
    window.Show();
    ASSERT_TRUE(window.SelectSource(sourcePath));
    window.mode_info_Click();
    window.validate_Click();

    QByteArray workFile;
    const QMimeData* copied = nullptr;
    QAction* menuCopy = nullptr;
    desktop.viewerShown = [&](frmBMP& viewer) {
        // The work file holds exactly what Save writes.
        workFile = asBytes(platform::readInWorkDirectory(engine::kWorkFileName));
        // Emptied first, so that what is read back can only come from the key press below.
        QGuiApplication::clipboard()->clear();
        // Qt matches shortcuts only in the active window, so the key press has to wait for that.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&viewer));
        // The key goes to the Close button, not to the picture: the shortcut must work wherever
        // the focus is in the viewer.
        QTest::keyClick(viewer.cmdCLOSE, Qt::Key_C, Qt::ControlModifier);
        // The clipboard owns this object and replaces it at the next copy, so nothing may change
        // the clipboard before the last use of the pointer after the search.
        copied = QGuiApplication::clipboard()->mimeData();
        // The context menu of the picture offers the same copy.
        EXPECT_EQ(viewer.imgBMP->contextMenuPolicy(), Qt::ActionsContextMenu);
        for (QAction* action : viewer.imgBMP->actions()) {
            if (action->text() == QStringLiteral("コピー(&C)")) menuCopy = action;
        }
        // When there is nothing to look at, these checks are skipped and the asserts after the
        // search report it.
        if (copied != nullptr && copied->hasUrls()) {
            const QUrl url = copied->urls().value(0);
            EXPECT_EQ(std::filesystem::path(url.toLocalFile().toStdString()).filename(),
                      "shell.dll BMP01.ico");
            EXPECT_EQ(fileBytes(url), workFile);
            EXPECT_EQ(copied->data(QStringLiteral("image/vnd.microsoft.icon")), workFile);
            const QImage image = qvariant_cast<QImage>(copied->imageData());
            EXPECT_EQ(image.size(), QSize(kSide, kSide));
            ASSERT_TRUE(image.hasAlphaChannel());
            // Pixel (0, 0) lies outside the icon's disc and must be clear; (16, 16) is its centre
            // and must be opaque.
            EXPECT_EQ(qAlpha(image.convertToFormat(QImage::Format_ARGB32).pixel(0, 0)), 0)
                << "the clear corner";
            EXPECT_EQ(qAlpha(image.convertToFormat(QImage::Format_ARGB32).pixel(kSide / 2, kSide / 2)), 255);
        }
        QTest::mouseClick(viewer.cmdCLOSE, Qt::LeftButton);
    };
    QTest::mouseClick(&window.cmdGO, Qt::LeftButton);
    EXPECT_TRUE(testsupport::waitForSearchEnd(window));
    // The hook holds references to locals of this test.
    desktop.viewerShown = {};
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->urls().size(), 1);
    EXPECT_NE(menuCopy, nullptr) << "コピー(&C) in the picture's context menu";
}

// No search runs here: the viewer is built straight on the fixture's state and loaded without
// being shown.
TEST(ViewerCopy, TheContextMenuCopiesABitmapAsItsPictureAndItsBytes) {
    viewertest::ViewerFixture f;
    f.setPicture(48, 32);
    // The copied file takes its name from this path, followed by the image's number and extension.
    f.state.SourcePath = (f.sourceFolder.path() / "VIEW.EXE").string();
    frmBMP viewer(f.state, f.image, f.source);
    viewer.ensureLoaded();
    QAction* copy = nullptr;
    for (QAction* action : viewer.imgBMP->actions()) {
        if (action->text() == QStringLiteral("コピー(&C)")) copy = action;
    }
    ASSERT_NE(copy, nullptr);
    QGuiApplication::clipboard()->clear();
    copy->trigger();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // The expected bytes are cut from the source itself, not read from the work file.
    const QByteArray bytes = asBytes(engine::imageBytes(f.source, f.image));
    EXPECT_EQ(copied->data(QStringLiteral("image/bmp")), bytes);
    EXPECT_EQ(qvariant_cast<QImage>(copied->imageData()).size(), QSize(48, 32));
    ASSERT_EQ(copied->urls().size(), 1);
    EXPECT_EQ(std::filesystem::path(copied->urls()[0].toLocalFile().toStdString()).filename(),
              "VIEW.EXE BMP01.bmp");
    EXPECT_EQ(fileBytes(copied->urls()[0]), bytes);
    // File managers read the first line of this type as the verb, copy or cut, and the file URLs
    // after it.
    EXPECT_TRUE(copied->data(QStringLiteral("x-special/gnome-copied-files")).startsWith("copy\n"));
}

}  // namespace
