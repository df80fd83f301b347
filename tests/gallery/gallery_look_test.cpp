// The thumbnails' size and 実寸 (true size): a first run looks as the gallery always has; a change remakes
// only the thumbnails of the cells in view, even among 160,000 images, and is kept for the next gallery.
#include "windows/gallery/gallery_look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QPixmap>
#include <QSettings>
#include <QTest>

#include "tests/gallery/gallery_fixture.h"
#include "tests/support/search_fixture.h"
#include "windows/gallery/gallery_cell.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/gallery_session.h"
#include "windows/gallery/shown_images.h"
#include "windows/gallery/thumbnail_loader.h"

namespace gallerytest {
namespace {

using gallery::GalleryLook;

TEST(GalleryLook, TheBoxIsTheSideOrThePicturesOwnSizeWithinIt) {
    const struct {
        GalleryLook look;
        int width, height;
        QSize box;
    } cases[] = {
        {{96, false}, 16, 16, {96, 96}},  // enlarged to fit, as always
        {{96, true}, 16, 16, {16, 16}},   // its own size
        {{96, true}, 48, -32, {48, 32}},  // a bottom-up height counts as its size
        {{48, true}, 256, 20, {48, 20}},  // too wide: reduced to fit the side
        {{256, true}, 1920, 1200, {256, 256}}, {{64, true}, 0, 0, {1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gallery::thumbnailBox(c.look, c.width, c.height), c.box) << c.width << " x " << c.height;
    }
}

TEST(GalleryLook, IsReadBackAsKeptAndTheDefaultForWhatIsNotItsOwn) {
    testsupport::TempFolder folder;
    const QString file = QString::fromStdString((folder.path() / "imsift.conf").string());
    {
        QSettings settings(file, QSettings::IniFormat);
        EXPECT_EQ(gallery::loadLook(settings), GalleryLook{}) << "a first run";
        gallery::saveLook(settings, {192, true});
    }
    QSettings settings(file, QSettings::IniFormat);
    EXPECT_EQ(gallery::loadLook(settings), (GalleryLook{192, true}));
    for (const char* side : {"50", "0", "-96", "big", "100000"}) {
        settings.setValue(QString::fromLatin1(gallery::kThumbnailSideKey), QString::fromLatin1(side));
        settings.setValue(QString::fromLatin1(gallery::kTrueSizeKey), QStringLiteral("yes"));
        EXPECT_EQ(gallery::loadLook(settings), GalleryLook{}) << side;
    }
}

class GalleryLookWindow : public GalleryTest {
  protected:
    static gallery::CellPicture state(frmGallery& gallery, int row) {
        return static_cast<gallery::CellPicture>(
            gallery.shown().data(gallery.shown().index(row), gallery::PictureStateRole).toInt());
    }
    static QSize thumbnailSize(frmGallery& gallery, int row) {
        return gallery.shown().data(gallery.shown().index(row), gallery::PictureRole).value<QPixmap>().size();
    }
    // The cells in view, at the top of the grid.
    static int cellsInView(frmGallery& gallery, int rows) {
        QListView& view = gallery.view();
        int cells = 0;
        for (int row = 0; row < rows; ++row) {
            if (view.viewport()->rect().intersects(view.visualRect(gallery.shown().index(row)))) ++cells;
        }
        return cells;
    }
};

TEST_F(GalleryLookWindow, ASizeChangeAmong160000ImagesRemakesTheCellsInViewOnly) {
    constexpr int kImages = 160000;
    constexpr std::int64_t kStride = 256;
    samples::Bytes source = samples::filler(static_cast<std::size_t>(kImages * kStride + 4096));
    const samples::Bytes bmp = samples::makeBmpFile(8, 8, 24);
    for (int i = 0; i < kImages; ++i) testsupport::placeAt(source, 1001 + i * kStride, bmp);
    chooseSource("many.dll", source);
    frmGallery& gallery = openGallery({});
    ASSERT_EQ(gallery.model().foundCount(), static_cast<std::size_t>(kImages));

    // A first run: 96 px, enlarged to fit, in cells of the size they have always had.
    EXPECT_EQ(gallery.thumbnailSizeBox().currentText(), QStringLiteral("96 px"));
    EXPECT_FALSE(gallery.trueSizeBox().isChecked());
    EXPECT_EQ(gallery.view().gridSize().width(), 150);
    QTRY_COMPARE(state(gallery, 0), gallery::CellPicture::Ready);
    EXPECT_EQ(thumbnailSize(gallery, 0), QSize(96, 96));

    gallery::ThumbnailLoader& loader = gallery.session().loader();
    const auto remade = [&](const std::function<void()>& change, QSize expected) {
        const std::size_t before = loader.requestsTaken();
        change();
        QTRY_COMPARE(thumbnailSize(gallery, 0), expected);
        QTest::qWait(50);
        const int inView = cellsInView(gallery, 400);
        EXPECT_GT(inView, 0);
        // A screenful or two (on a loaded machine the view may paint once more while the thumbnails of
        // the last change are still coming), never the 160,000.
        EXPECT_LE(loader.requestsTaken() - before, static_cast<std::size_t>(4 * inView + 8));
        EXPECT_LE(gallery.model().keptPictures(), 4 * inView + 8);
    };
    QComboBox& size = gallery.thumbnailSizeBox();
    remade([&] { size.setCurrentIndex(size.findText(QStringLiteral("256 px"))); }, QSize(256, 256));
    EXPECT_EQ(gallery.view().gridSize(), gallery.cell().cellSize());
    EXPECT_GE(gallery.view().gridSize().width(), 256 + 12);
    remade([&] { gallery.trueSizeBox().setChecked(true); }, QSize(8, 8));
    remade([&] { size.setCurrentIndex(size.findText(QStringLiteral("48 px"))); }, QSize(8, 8));
    remade([&] { gallery.trueSizeBox().setChecked(false); }, QSize(48, 48));
    // Far down, the cells ask under the look now.
    gallery.view().scrollToBottom();
    QTRY_COMPARE(state(gallery, kImages - 1), gallery::CellPicture::Ready);
    EXPECT_EQ(thumbnailSize(gallery, kImages - 1), QSize(48, 48));
}

TEST_F(GalleryLookWindow, TheLookIsKeptForTheNextGalleryAndNothingIsWrittenBeforeAChange) {
    const QString file = QString::fromStdString((folder.path() / "imsift.conf").string());
    galleries.useSettings([file] { return std::make_unique<QSettings>(file, QSettings::IniFormat); });
    chooseSource("tool.exe", mixedSource());
    frmGallery& first = openGallery(kValidatedInfo);
    EXPECT_EQ(first.look(), GalleryLook{});
    EXPECT_FALSE(
        QSettings(file, QSettings::IniFormat).contains(QString::fromLatin1(gallery::kThumbnailSideKey)));
    first.thumbnailSizeBox().setCurrentIndex(first.thumbnailSizeBox().findText(QStringLiteral("128 px")));
    first.trueSizeBox().setChecked(true);
    QTRY_COMPARE(thumbnailSize(first, 2), QSize(16, 16));

    frmGallery& second = openGallery(kValidatedInfo);
    ASSERT_NE(&second, &first);
    EXPECT_EQ(second.thumbnailSizeBox().currentText(), QStringLiteral("128 px"));
    EXPECT_TRUE(second.trueSizeBox().isChecked());
    EXPECT_EQ(second.cell().thumbnailSide(), 128);
    QTRY_COMPARE(thumbnailSize(second, 3), QSize(48, 48));
}

}  // namespace
}  // namespace gallerytest
