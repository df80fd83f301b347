// The gallery's order and its largest and exact sizes: sorted by size, kind or bit count (the offset
// deciding between equals) and back to the order found; a maximum, or a minimum equal to it, keeps just
// the sizes asked; the selection stays on its image through both.
#include <QComboBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QSpinBox>

#include "tests/gallery/gallery_fixture.h"
#include "windows/gallery/shown_images.h"

namespace gallerytest {
namespace {

std::vector<QSize> shownSizes(const frmGallery& gallery) {
    std::vector<QSize> sizes;
    for (const engine::FoundImage* image : gallery.shown().shownImages())
        sizes.emplace_back(image->width, image->height);
    return sizes;
}

TEST_F(GalleryTest, SortsBySizeKindAndBitCountAndBackToTheOrderFound) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    const std::vector<const engine::FoundImage*> found = gallery.shown().shownImages();
    ASSERT_EQ(found.size(), static_cast<std::size_t>(kMixedImages));
    // Found: 16 x 16 8-bit, 32 x 24 24-bit, the 16 x 16 4-bit icon, 48 x 48 32-bit.
    selectRows(gallery, {3});
    gallery.orderBox().setCurrentIndex(gallery.orderBox().findText(QStringLiteral("大きさ順")));
    EXPECT_EQ(shownSizes(gallery), (std::vector<QSize>{{16, 16}, {16, 16}, {32, 24}, {48, 48}}));
    EXPECT_LT(gallery.shown().shownImages()[0]->offset(), gallery.shown().shownImages()[1]->offset());
    ASSERT_EQ(gallery.selectedImages().size(), 1u);
    EXPECT_EQ(gallery.selectedImages()[0], found[3]) << "the selection stays on its image";

    gallery.orderBox().setCurrentIndex(gallery.orderBox().findText(QStringLiteral("ビット数順")));
    std::vector<int> bits;
    for (const engine::FoundImage* image : gallery.shown().shownImages()) bits.push_back(image->bitCount);
    EXPECT_EQ(bits, (std::vector<int>{4, 8, 24, 32}));

    gallery.orderBox().setCurrentIndex(gallery.orderBox().findText(QStringLiteral("種類順")));
    std::vector<engine::ImageKind> kinds;
    for (const engine::FoundImage* image : gallery.shown().shownImages()) kinds.push_back(image->kind);
    EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end()));

    gallery.orderBox().setCurrentIndex(gallery.orderBox().findText(QStringLiteral("見つかった順")));
    EXPECT_EQ(gallery.shown().shownImages(), found);
    EXPECT_EQ(gallery.selectedImages()[0], found[3]);
}

TEST_F(GalleryTest, LargestAndExactSizesKeepJustTheSizesAsked) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    struct Case {
        const char* what;
        int minWidth, minHeight, maxWidth, maxHeight;
        std::vector<QSize> shown;
    };
    const Case cases[] = {
        {"at most 16 x 16", 0, 0, 16, 16, {{16, 16}, {16, 16}}},
        {"at most 32 wide", 0, 0, 32, 0, {{16, 16}, {32, 24}, {16, 16}}},
        {"exactly 32 x 24", 32, 24, 32, 24, {{32, 24}}},
        {"at least 20 high, at most 40 high", 0, 20, 0, 40, {{32, 24}}},
        {"no limit again", 0, 0, 0, 0, {{16, 16}, {32, 24}, {16, 16}, {48, 48}}},
    };
    for (const Case& c : cases) {
        gallery.minWidthBox().setValue(c.minWidth);
        gallery.minHeightBox().setValue(c.minHeight);
        gallery.maxWidthBox().setValue(c.maxWidth);
        gallery.maxHeightBox().setValue(c.maxHeight);
        EXPECT_EQ(shownSizes(gallery), c.shown) << c.what;
    }
    EXPECT_EQ(gallery.maxWidthBox().text(), QStringLiteral("制限なし"));
}

}  // namespace
}  // namespace gallerytest
