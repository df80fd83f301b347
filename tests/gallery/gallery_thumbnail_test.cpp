// Thumbnails in the gallery as the user sees them: a large bitmap and a large PNG get theirs (read at
// thumbnail size), and a greyscale PNG with a transparent colour shows the checkerboard, not black.
#include <QPixmap>
#include <QTest>

#include "tests/gallery/gallery_fixture.h"
#include "tests/support/png_builder.h"
#include "tests/support/search_fixture.h"
#include "windows/gallery/gallery_model.h"

namespace gallerytest {
namespace {

TEST_F(GalleryTest, LargePicturesAndTransparentColoursGetTheirThumbnails) {
    // 1920 x 1200 at 24 bits (6.9 MB); 4000 x 3000 grey PNG of 1 bit, small as a file; 256 x 256 grey
    // 1-bit PNG whose colour 0, all of it, tRNS makes transparent.
    const samples::Bytes bitmap = samples::makeBmpFile(1920, 1200, 24);
    testsupport::Bytes stripes;
    for (int y = 0; y < 3000; ++y)
        stripes.insert(stripes.end(), 500, static_cast<std::uint8_t>(y % 2 ? 0xFF : 0));
    const samples::Bytes largePng = testsupport::pngOfRows({4000, 3000, 1, 0}, stripes);
    const samples::Bytes clearPng = testsupport::pngOfRows({256, 256, 1, 0}, testsupport::Bytes(32 * 256, 0),
                                                           {testsupport::pngChunk("tRNS", {0, 0})});
    samples::Bytes source = samples::filler(1000);
    samples::append(source, bitmap);
    samples::append(source, samples::filler(1000, 2));
    samples::append(source, largePng);
    samples::append(source, samples::filler(1000, 3));
    samples::append(source, clearPng);
    samples::append(source, samples::filler(1000, 4));
    chooseSource("tool.exe", source);
    frmGallery& gallery = openGallery(kValidatedInfo);
    ASSERT_EQ(gallery.model().rowCount(), 3);

    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = gallery.model().index(row);
        QTRY_COMPARE(
            static_cast<gallery::CellPicture>(gallery.model().data(index, gallery::PictureStateRole).toInt()),
            gallery::CellPicture::Ready);
        const QImage thumbnail = gallery.model().data(index, gallery::PictureRole).value<QPixmap>().toImage();
        ASSERT_FALSE(thumbnail.isNull()) << row;
        if (row == 2) {
            // Nothing of the picture is opaque: only the checkerboard's two greys show.
            for (int y = 0; y < thumbnail.height(); ++y) {
                for (int x = 0; x < thumbnail.width(); ++x) {
                    const QRgb pixel = thumbnail.pixel(x, y) & 0xFFFFFF;
                    ASSERT_TRUE(pixel == 0xFFFFFF || pixel == 0xD8D8D8) << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace gallerytest
