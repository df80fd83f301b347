// Copy and drag out of the gallery, and its context menu: one picture goes to the clipboard as its
// picture (transparency kept) and as its file's bytes under its own type; several as files, named and
// written as saving writes them; the context menu opens, saves, copies and selects all of one size.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "tests/gallery/gallery_fixture.h"
#include "tests/support/search_fixture.h"
#include "windows/gallery/shown_images.h"

namespace gallerytest {
namespace {

class GalleryCopy : public GalleryTest {
  protected:
    // imsift-scan --out of the source: the files a copy must equal, in the order found.
    std::vector<std::filesystem::path> scanOutFiles() {
        const std::filesystem::path out = folder.path() / "scan-out";
        std::vector<std::string> args = scanFlags(kValidatedInfo);
        args.insert(args.end(), {"--out", out.string(), sourcePath});
        EXPECT_EQ(runImsiftScan(args).status, 0);
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(out)) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    static QByteArray fileBytes(const std::filesystem::path& path) {
        const samples::Bytes bytes = testsupport::readAll(path);
        return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
    }
};

TEST_F(GalleryCopy, CtrlCCopiesOnePictureWithItsTransparencyAndItsFilesBytes) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    const std::vector<std::filesystem::path> expected = scanOutFiles();
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kMixedImages));
    // The icon, third found: 16 x 16 with its mask.
    selectRows(gallery, {2});
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&gallery));
    gallery.view().setFocus();
    QTest::keyClick(&gallery.view(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(qAlpha(image.convertToFormat(QImage::Format_ARGB32).pixel(0, 0)), 0)
        << "the mask's clear corner";
    EXPECT_EQ(data->data(QStringLiteral("image/vnd.microsoft.icon")), fileBytes(expected[2]));
    ASSERT_EQ(data->urls().size(), 1);
    const std::filesystem::path copied = data->urls()[0].toLocalFile().toStdString();
    EXPECT_EQ(copied.filename(), "tool.exe BMP01.ico");
    EXPECT_EQ(fileBytes(copied), fileBytes(expected[2]));
}

TEST_F(GalleryCopy, SeveralPicturesGoAsFilesNamedAsSavingNamesThemAndSoDoesADrag) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    const std::vector<std::filesystem::path> expected = scanOutFiles();
    selectRows(gallery, {3, 0});
    gallery.copy_Click();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->hasImage());
    ASSERT_EQ(data->urls().size(), 2);
    EXPECT_TRUE(data->data(QStringLiteral("x-special/gnome-copied-files")).startsWith("copy\n"));
    const std::filesystem::path first = data->urls()[0].toLocalFile().toStdString();
    const std::filesystem::path second = data->urls()[1].toLocalFile().toStdString();
    EXPECT_EQ(first.filename(), "tool.exe BMP01.bmp");
    EXPECT_EQ(second.filename(), "tool.exe BMP02.bmp");
    EXPECT_EQ(fileBytes(first), fileBytes(expected[0]));
    EXPECT_EQ(fileBytes(second), fileBytes(expected[3]));
    // What a drag of the same selection carries to a file manager.
    const std::unique_ptr<QMimeData> dragged = gallery.sharedPictures(gallery.selectedImages());
    ASSERT_NE(dragged, nullptr);
    ASSERT_EQ(dragged->urls().size(), 2);
    EXPECT_EQ(std::filesystem::path(dragged->urls()[1].toLocalFile().toStdString()).filename(),
              "tool.exe BMP02.bmp");
    EXPECT_EQ(fileBytes(dragged->urls()[1].toLocalFile().toStdString()), fileBytes(expected[3]));
    EXPECT_TRUE(gallery.view().dragEnabled());
}

TEST_F(GalleryCopy, TheContextMenuOpensSavesCopiesAndSelectsAllOfOneSize) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    gallery.view().doItemsLayout();
    const QRect first = gallery.view().visualRect(gallery.shown().index(0, 0));
    ASSERT_TRUE(gallery.view().indexAt(first.center()).isValid());
    QMenu* menu = gallery.contextMenuAt(first.center());
    std::vector<QString> texts;
    for (QAction* action : menu->actions()) texts.push_back(action->text());
    EXPECT_EQ(texts, (std::vector<QString>{"表示(&O)", "選択した画像を保存(&S)...", "コピー(&C)",
                                           "この大きさをすべて選択(&Z)"}));
    // The image under the pointer is the one the menu is for.
    ASSERT_EQ(gallery.selectedImages().size(), 1u);
    EXPECT_EQ(gallery.selectedImages()[0]->offset(), gallery.shown().shownImages()[0]->offset());
    // 16 x 16: the first BMP and the icon.
    menu->actions().at(3)->trigger();
    const std::vector<const engine::FoundImage*> same = gallery.selectedImages();
    ASSERT_EQ(same.size(), 2u);
    for (const engine::FoundImage* image : same) EXPECT_EQ(QSize(image->width, image->height), QSize(16, 16));
    delete menu;
}

}  // namespace
}  // namespace gallerytest
