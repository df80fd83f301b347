// The viewer on one image of the gallery: Return or a double-click opens it on that image, from a work
// file holding the image's stand-alone file; its Save proposes the gallery's source and running number.
#include <QListView>
#include <QTest>

#include "engine/image_bytes.h"
#include "platform/gui/command_button.h"
#include "tests/gallery/gallery_fixture.h"
#include "tests/support/search_fixture.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/shown_images.h"
#include "windows/viewer/frm_bmp.h"

namespace gallerytest {
namespace {

class GalleryViewer : public GalleryTest {
  protected:
    GalleryViewer() {
        desktop.viewerShown = [this](frmBMP& viewer) {
            workFiles.push_back(testsupport::readAll(shownGallery->state().WorkPath));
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
    const QRect cell = view.visualRect(gallery.shown().index(1));
    // A person's double-click: a first click, then the press that makes it double.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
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
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].fileName, QString::fromStdString(sourcePath + " BMP03.bmp"));
    EXPECT_EQ(gallery.state().SaveCount, 3);
    platform::BinaryFile source = platform::BinaryFile::openForReading(sourcePath);
    EXPECT_EQ(testsupport::readAll(saveIn), engine::imageBytes(source, gallery.model().found(0)));
}

}  // namespace
}  // namespace gallerytest
