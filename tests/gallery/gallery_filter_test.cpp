// The filters: kind and the smallest width and height, applied at once, keeping the selection on the
// images still shown.
#include "windows/gallery/gallery_filter.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QSpinBox>
#include <QTest>

#include "tests/gallery/gallery_fixture.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/shown_images.h"

namespace gallerytest {
namespace {

using engine::ImageKind;

// These tests set the filter controls of a real gallery and read back which images stay shown,
// naming each image by its offset in the source, since row numbers shift as images are hidden. The
// controls act at once, so the results are read without waiting. The selection and the count text
// are checked against the same filtered list, and two tests ask the filter and its kind choices
// directly, with no window.
std::vector<std::int64_t> shownOffsets(const frmGallery& gallery) {
    std::vector<std::int64_t> offsets;
    for (const engine::FoundImage* image : gallery.shown().shownImages()) offsets.push_back(image->offset());
    return offsets;
}

TEST_F(GalleryTest, FiltersShowTheImagesOfTheKindAndSizeAsked) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    // The validated information search finds the BMP files' pictures by their DIB headers, 14 bytes in, as
    // bitmaps.
    struct Case {
        int kind;
        int minWidth;
        int minHeight;
        std::vector<std::int64_t> offsets;
    };
    // mixedSource places its images by positions counted from 1, so the BMP file put at 1001
    // starts at offset 1000 and its DIB header is at 1014. Kind 0 is any, then 1 File, 2 Bitmap
    // and 3 Icon. The minimums are inclusive: 32 and 24 keep the 32 x 24 bitmap at 6000, while a
    // height of 25 drops it.
    const Case cases[] = {
        {0, 0, 0, {1014, 6000, 12000, 20014}},
        {1, 0, 0, {}},
        {2, 0, 0, {1014, 6000, 20014}},
        {3, 0, 0, {12000}},
        {0, 17, 0, {6000, 20014}},
        {0, 0, 25, {20014}},
        {0, 32, 24, {6000, 20014}},
        {2, 17, 17, {6000, 20014}},
        {2, 33, 0, {20014}},
        {3, 17, 0, {}},
    };
    // All three controls are set in each round, so no case inherits a limit from the one before.
    for (const Case& c : cases) {
        gallery.kindBox().setCurrentIndex(c.kind);
        gallery.minWidthBox().setValue(c.minWidth);
        gallery.minHeightBox().setValue(c.minHeight);
        EXPECT_EQ(shownOffsets(gallery), c.offsets) << c.kind << " " << c.minWidth << " " << c.minHeight;
    }
    gallery.kindBox().setCurrentIndex(0);
    gallery.minWidthBox().setValue(17);
    gallery.minHeightBox().setValue(0);
    EXPECT_EQ(gallery.countText(), QStringLiteral("画像 4 件、表示 2 件"));
}

// The same two BMP files are now found at their file headers, 1000 and 20000 instead of 1014 and
// 20014, and count as File, which leaves the Bitmap kind empty.
TEST_F(GalleryTest, TheFileKindKeepsWhatTheFileHeaderSearchFinds) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery =
        openGallery({engine::SearchMethod::FileHeader, engine::Validation::On, std::nullopt});
    gallery.kindBox().setCurrentIndex(1);
    EXPECT_EQ(shownOffsets(gallery), (std::vector<std::int64_t>{1000, 20000}));
    gallery.kindBox().setCurrentIndex(2);
    EXPECT_TRUE(shownOffsets(gallery).empty());
}

TEST_F(GalleryTest, TheKindChoicesCoverEveryKindOnce) {
    std::vector<ImageKind> kinds;
    for (const gallery::KindChoice& choice : gallery::kindChoices()) {
        if (choice.kind) kinds.push_back(*choice.kind);
    }
    // Comparing whole vectors catches a missing kind, a repeated one and a changed order. The
    // order matters because the tests here choose kinds by row number.
    EXPECT_EQ(kinds, (std::vector<ImageKind>{ImageKind::File, ImageKind::Bitmap, ImageKind::Icon,
                                             ImageKind::Png, ImageKind::IconGroup, ImageKind::CursorGroup,
                                             ImageKind::IconFile, ImageKind::CursorFile}));
    EXPECT_FALSE(gallery::kindChoices().front().kind.has_value());
}

// A negative height marks a DIB stored top row first. Taken with its sign, -30 would fail the
// minimum of 30 that this picture has to meet.
TEST_F(GalleryTest, ATopDownPictureCountsByItsHeightNotItsSign) {
    engine::FoundImage image;
    image.width = 40;
    image.height = -30;
    EXPECT_TRUE((gallery::GalleryFilter{std::nullopt, 40, 30}.accepts(image)));
    EXPECT_FALSE((gallery::GalleryFilter{std::nullopt, 0, 31}.accepts(image)));
}

TEST_F(GalleryTest, TheSelectionStaysOnTheImagesAFilterKeeps) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    selectRows(gallery, {0, 1, 3});
    gallery.minWidthBox().setValue(17);  // hides the 16 x 16 file (row 0)
    std::vector<std::int64_t> selected;
    for (const engine::FoundImage* image : gallery.selectedImages()) selected.push_back(image->offset());
    EXPECT_EQ(selected, (std::vector<std::int64_t>{6000, 20014}));
    EXPECT_EQ(gallery.countText(), QStringLiteral("画像 4 件、表示 2 件、選択 2 件"));
    // Lifting the filter shows row 0 again but does not select it again, so the selection stays at
    // 2.
    gallery.minWidthBox().setValue(0);
    EXPECT_EQ(gallery.selectedImages().size(), 2u);
}

TEST_F(GalleryTest, CtrlASelectsEveryShownImage) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    gallery.kindBox().setCurrentIndex(2);
    gallery.view().setFocus();
    QTest::keyClick(&gallery.view(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(gallery.selectedImages().size(), 3u);
}

}  // namespace
}  // namespace gallerytest
