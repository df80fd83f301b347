// PNG pictures in the gallery: listed as imsift-scan lists them, kept apart by the "PNG画像" kind and
// given a thumbnail like any picture.
#include <QComboBox>
#include <QPixmap>
#include <QTest>

#include "tests/gallery/gallery_fixture.h"
#include "tests/support/png_builder.h"
#include "tests/support/search_fixture.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/list_export.h"
#include "windows/gallery/shown_images.h"

namespace gallerytest {
namespace {

TEST_F(GalleryTest, APngIsListedFilteredAndDrawnLikeTheOtherPictures) {
    // placeAt counts positions from one and offset() counts from zero, so the PNG placed at 8001
    // is expected at offset 8000 below.
    samples::Bytes source = samples::filler(20000);
    testsupport::placeAt(source, 1001, samples::makeBmpFile(16, 16, 8));
    testsupport::placeAt(source, 8001, testsupport::pngFile({.width = 40, .height = 30}));
    chooseSource("tool.exe", source);
    frmGallery& gallery = openGallery(kValidatedInfo);
    ASSERT_EQ(gallery.shown().rowCount(), 2);

    // The scan takes its flags from the options the gallery was opened with. The listing style
    // below must name the same validation and the tab format, or the two texts could not match.
    std::vector<std::string> args = scanFlags(kValidatedInfo);
    args.push_back(sourcePath);
    const ScanOutput scan = runImsiftScan(args);
    ASSERT_EQ(scan.status, 0);
    EXPECT_EQ(
        gallery::listingText(gallery.shown().shownImages(),
                             gallery::listingStyleFor(engine::Validation::On, frontend::ListingFormat::Tabs),
                             sourcePath),
        scan.out);

    gallery.kindBox().setCurrentIndex(gallery.kindBox().findText(QStringLiteral("PNG画像")));
    // With one image left, row 0 is the PNG, and the checks below rely on that.
    ASSERT_EQ(gallery.shown().shownImages().size(), 1u);
    EXPECT_EQ(gallery.shown().shownImages()[0]->kind, engine::ImageKind::Png);
    EXPECT_EQ(gallery.shown().shownImages()[0]->offset(), 8000);
    const auto state = [&] {
        return static_cast<gallery::CellPicture>(
            gallery.shown().data(gallery.shown().index(0), gallery::PictureStateRole).toInt());
    };
    // The thumbnail is made after the cell is asked for, so the event loop has to run until the
    // state is Ready before the pixmap is read.
    QTRY_COMPARE(state(), gallery::CellPicture::Ready);
    const QPixmap thumbnail =
        gallery.shown().data(gallery.shown().index(0), gallery::PictureRole).value<QPixmap>();
    EXPECT_FALSE(thumbnail.isNull());
    // Cross-multiplying compares the proportions without rounding: a 96 x 72 thumbnail gives 96 *
    // 30 = 72 * 40 = 2880.
    EXPECT_EQ(thumbnail.width() * 30, thumbnail.height() * 40) << "drawn at the PNG's proportions";
}

}  // namespace
}  // namespace gallerytest
