// What a screen reader learns of the gallery: a role and a name for each control, and each cell's label.
#include <QAccessible>
#include <QComboBox>
#include <QListView>
#include <QSpinBox>

#include "tests/gallery/gallery_fixture.h"
#include "windows/gallery/gallery_model.h"

namespace gallerytest {
namespace {

TEST_F(GalleryTest, EveryControlHasARoleAndAName) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    struct Row {
        QWidget* control;
        QAccessible::Role role;
        QString name;
    };
    const Row rows[] = {
        {&gallery.view(), QAccessible::List, "見つかった画像"},
        // A combo box tells its chosen entry as its name.
        {&gallery.kindBox(), QAccessible::ComboBox, "すべての種類"},
        {&gallery.minWidthBox(), QAccessible::SpinBox, "最小の幅"},
        {&gallery.minHeightBox(), QAccessible::SpinBox, "最小の高さ"},
    };
    for (const Row& row : rows) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row.control);
        ASSERT_NE(face, nullptr) << row.name.toStdString();
        EXPECT_EQ(face->role(), row.role) << row.name.toStdString();
        EXPECT_EQ(face->text(QAccessible::Name), row.name);
    }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&gallery.view());
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->childCount(), 0);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name),
              gallery::GalleryModel::labelOf(gallery.model().found(0)));
}

}  // namespace
}  // namespace gallerytest
