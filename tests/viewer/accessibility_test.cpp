// What a screen reader learns of the viewer: a window named by its caption, the picture as a named
// graphic of the picture's size, the two buttons by their captions.
#include <gtest/gtest.h>

#include <QAccessible>

#include "platform/gui/command_button.h"
#include "platform/gui/image.h"
#include "tests/viewer/viewer_fixture.h"
#include "windows/viewer/frm_bmp.h"

namespace {

TEST(ViewerAccessibility, ThePictureAndTheButtonsHaveRolesAndNames) {
    viewertest::ViewerFixture fixture;
    fixture.setPicture(32, 24);
    frmBMP viewer(fixture.state, fixture.image, fixture.source);
    viewer.ensureLoaded();

    struct Row {
        QObject* control;
        QAccessible::Role role;
        QString name;
    };
    const Row rows[] = {
        {&viewer, QAccessible::Window, "抽出したBMP"},
        {viewer.imgBMP, QAccessible::Graphic, "画像"},
        {viewer.cmdSAVE, QAccessible::Button, "Save"},
        {viewer.cmdCLOSE, QAccessible::Button, "Close"},
    };
    for (const Row& row : rows) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row.control);
        ASSERT_NE(face, nullptr) << row.name.toStdString();
        EXPECT_EQ(face->role(), row.role) << row.name.toStdString();
        EXPECT_EQ(face->text(QAccessible::Name), row.name);
    }
    QAccessibleImageInterface* picture =
        QAccessible::queryAccessibleInterface(viewer.imgBMP)->imageInterface();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->imageSize(), QSize(32, 24));
}

}  // namespace
