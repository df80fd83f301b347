// The viewer on one image of the gallery: Return or a double-click opens it on that image, from a work
// file holding the image's stand-alone file; its Save proposes the gallery's source and running number.
#include <QListView>
#include <QPointer>
#include <QTest>

#include "engine/image_bytes.h"
#include "engine/work_file.h"
#include "platform/gui/command_button.h"
#include "tests/gallery/gallery_fixture.h"
#include "tests/support/search_fixture.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/gallery_session.h"
#include "windows/gallery/shown_images.h"
#include "windows/status_texts/search_messages.h"
#include "windows/viewer/frm_bmp.h"

namespace gallerytest {
namespace {

class GalleryViewer : public GalleryTest {
  protected:
    GalleryViewer() {
        desktop.viewerShown = [this](frmBMP& viewer) {
            workFiles.push_back(testsupport::readAll(engine::workFilePath()));
            if (saveIn.empty()) {
                viewer.cmdCLOSE->click();
            } else {
                viewer.cmdSAVE->click();
            }
        };
    }
    ~GalleryViewer() override { desktop.viewerShown = {}; }

    frmGallery* shownGallery = nullptr;
    std::vector<samples::Bytes> workFiles;
    std::string saveIn;
};

TEST_F(GalleryViewer, ReturnAndDoubleClickOpenTheViewerOnThatImage) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    shownGallery = &gallery;
    QListView& view = gallery.view();
    view.setFocus();
    view.setCurrentIndex(gallery.shown().index(2));
    QTest::keyClick(&view, Qt::Key_Return);
    QTRY_COMPARE(workFiles.size(), 1u);
    const QRect cell = view.visualRect(gallery.shown().index(1));
    // A person's double-click: a first click, then the press that makes it double.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTRY_COMPARE(workFiles.size(), 2u);
    platform::BinaryFile source = platform::BinaryFile::openForReading(sourcePath);
    ASSERT_EQ(workFiles.size(), 2u);
    EXPECT_EQ(workFiles[0], engine::imageBytes(source, gallery.model().found(2)));
    EXPECT_EQ(workFiles[1], engine::imageBytes(source, gallery.model().found(1)));
}

TEST_F(GalleryViewer, SaveInTheViewerProposesTheGallerysSourceAndCountsOn) {
    chooseSource("tool.exe", mixedSource());
    program.SaveCount = 2;  // two saved from the main window's viewer already
    frmGallery& gallery = openGallery(kValidatedInfo);
    shownGallery = &gallery;
    saveIn = (folder.path() / "saved.bmp").string();
    answerDialogs({QString::fromStdString(saveIn)});
    // Another source chosen meanwhile in the main window changes nothing here.
    program.SourcePath = "/elsewhere/other.exe";
    gallery.openViewer(0);
    QTRY_COMPARE(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].fileName, QString::fromStdString(sourcePath + " BMP03.bmp"));
    EXPECT_EQ(gallery.session().numbering().count, 3);
    platform::BinaryFile source = platform::BinaryFile::openForReading(sourcePath);
    EXPECT_EQ(testsupport::readAll(saveIn), engine::imageBytes(source, gallery.model().found(0)));
}

// The mixed source, then 96 MiB of information headers that no search takes (each claims a picture
// wider than any, behind a plane count and a bit count that pass the first look): the search tests
// every one of them, so it runs long after the pictures are in.
samples::Bytes slowSource() {
    samples::Bytes source = mixedSource();
    const std::uint8_t refused[] = {0x28, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 1, 0, 24, 0};
    source.reserve(source.size() + (std::size_t{96} << 20));
    for (std::size_t i = 0; i < (std::size_t{96} << 20); ++i) source.push_back(refused[i % sizeof refused]);
    return source;
}

TEST_F(GalleryTest, TwoViewersOpenWhileTheSearchRunsCascadedBelowTheFiltersAndTheSearchFinishes) {
    chooseSource("tool.exe", slowSource());
    std::vector<QPointer<frmBMP>> viewers;
    desktop.viewerShown = [&](frmBMP& viewer) { viewers.emplace_back(&viewer); };
    frmGallery* gallery = galleries.open(program, kValidatedInfo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->shown().rowCount() >= 2 || !gallery->isSearching(); }));
    ASSERT_TRUE(gallery->isSearching()) << "the search ended before the pictures came in";
    gallery->openViewer(0);
    gallery->openViewer(1);
    EXPECT_TRUE(gallery->isSearching()) << "opening a viewer waits for nothing";
    QTRY_COMPARE(viewers.size(), 2u);
    ASSERT_TRUE(settle(*gallery));
    EXPECT_EQ(gallery->statusText(), QString::fromUtf8(mainwindow::kSearchFinished));
    EXPECT_EQ(gallery->model().foundCount(), static_cast<std::size_t>(kMixedImages));

    ASSERT_TRUE(viewers[0] && viewers[1]);
    EXPECT_TRUE(viewers[0]->isVisible() && viewers[1]->isVisible());
    // Each tells its picture: the offset and the size.
    EXPECT_EQ(viewers[0]->caption(), QStringLiteral("抽出したBMP - オフセット 1,014 (16 × 16)"));
    EXPECT_EQ(viewers[1]->caption(), QStringLiteral("抽出したBMP - オフセット 6,000 (32 × 24)"));
    // From the grid's corner down, one step apart, so the menu and the filters stay in sight.
    const QPoint grid = gallery->view().mapToGlobal(QPoint(0, 0));
    EXPECT_GE(viewers[0]->frameGeometry().top(), grid.y());
    EXPECT_GE(viewers[0]->frameGeometry().left(), grid.x());
    EXPECT_GT(viewers[1]->frameGeometry().top(), viewers[0]->frameGeometry().top());
    EXPECT_GT(viewers[1]->frameGeometry().left(), viewers[0]->frameGeometry().left());
    // Closing the gallery closes its viewers.
    gallery->close_Click();
    QTRY_VERIFY(viewers[0].isNull() && viewers[1].isNull());
}

}  // namespace
}  // namespace gallerytest
