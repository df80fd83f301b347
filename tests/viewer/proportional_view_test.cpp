// The proportional view: the viewer keeps the designed window and control sizes but draws the picture
// at its true proportions, by a whole factor (or scaled down), centred above the buttons; and what the
// viewer tells of the picture in its tooltip and accessible description.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include "platform/gui/command_button.h"
#include "platform/gui/image.h"
#include "tests/viewer/viewer_fixture.h"
#include "windows/viewer/frm_bmp.h"
#include "windows/viewer/picture_description.h"
#include "windows/viewer/viewer_layout.h"

namespace {

using viewer::Extent;
using viewer::PixelRect;

// Runs a table of area and picture sizes through viewer::proportionalPicture, with no window
// involved. For 48 x 48 in 213 x 116 the width allows a factor of 4 and the height 2; the smaller
// wins, giving 96 x 96 at left (213 - 96) / 2 = 58 and top (116 - 96) / 2 = 10.
TEST(ProportionalPicture, TakesTheLargestWholeFactorOrScalesDownCentred) {
    const struct {
        const char* what;
        Extent area;
        Extent picture;
        // Left, top, width and height, in whole pixels with fractions dropped: 50 x 400 in a
        // height of 116 scales to 14.5 wide, expected as 14, and its left edge of 99.5 as 99.
        PixelRect drawn;
    } cases[] = {
        {"a round icon stays round, twice its size", {213, 116}, {48, 48}, {58, 10, 96, 96}},
        {"16, 32 and 48 px icons look different: 16 by 7", {213, 116}, {16, 16}, {50, 2, 112, 112}},
        {"32 by 3", {213, 116}, {32, 32}, {58, 10, 96, 96}},
        {"a strip keeps its height", {1203, 116}, {1128, 24}, {37, 46, 1128, 24}},
        {"wider than the area: scaled down", {800, 116}, {2000, 100}, {0, 38, 800, 40}},
        {"taller than the area: scaled down", {213, 116}, {50, 400}, {99, 0, 14, 116}},
        {"exactly the area", {100, 50}, {100, 50}, {0, 0, 100, 50}},
        {"a degenerate area still shows a pixel", {0, 0}, {10, 10}, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(viewer::proportionalPicture(c.area, c.picture), c.drawn) << c.what;
    }
}

// Viewers here are built from the fixture's state, image and source, so each test calls setPicture
// before it makes one.
class ProportionalView : public ::testing::Test, public viewertest::ViewerFixture {
  protected:
    // Asks for the proportional fit. A frmBMP built without this setup stretches the picture,
    // which the tests use as the reference.
    static viewer::ViewerSetup proportional() {
        return {{viewer::PictureFit::Proportional, {}}, {}, nullptr};
    }
};

// Loads two viewers of the same picture, one stretched and one proportional. Window, picture
// control and button must match, so that the drawn rectangle inside imgBMP is the one thing the
// fit changes.
TEST_F(ProportionalView, KeepsTheDesignedSizesAndDrawsTheIconSquareAboveTheButtons) {
    setPicture(48, 48);
    frmBMP stretched(state, image, source);
    stretched.ensureLoaded();
    EXPECT_EQ(stretched.imgBMP->pictureRect(), stretched.imgBMP->rect()) << "the designed sizing by default";

    frmBMP kept(state, image, source, proportional());
    kept.ensureLoaded();
    EXPECT_EQ(kept.Width(), stretched.Width());
    EXPECT_EQ(kept.Height(), stretched.Height());
    EXPECT_EQ(kept.imgBMP->geometry(), stretched.imgBMP->geometry());
    EXPECT_EQ(kept.cmdSAVE->geometry(), stretched.cmdSAVE->geometry());
    const QRect drawn = kept.imgBMP->pictureRect();
    EXPECT_EQ(drawn.width(), drawn.height()) << "round stays round";
    // A fractional factor such as 2.4 would give 115 pixels, which 48 does not divide.
    EXPECT_EQ(drawn.width() % 48, 0) << "a whole factor";
    EXPECT_LT(drawn.bottom(), kept.cmdSAVE->y()) << "never under the buttons";
    // QRect::right() is left + width - 1, so a centred rectangle has left + right equal to the
    // control's width - 1. An odd pixel to spare costs one: 96 wide in 213 gives 58 + 153 = 211
    // against 212.
    EXPECT_LE(std::abs((drawn.left() + drawn.right()) - (kept.imgBMP->width() - 1)), 1) << "centred";
}

TEST_F(ProportionalView, ALongStripIsNotStretchedInHeight) {
    setPicture(1128, 24);
    frmBMP viewer(state, image, source, proportional());
    viewer.ensureLoaded();
    // The ratios are compared by cross-multiplying, which avoids division. At 1128 x 24 both
    // products are 27072; one extra pixel of height adds 1128 to the second, which is why 1128 is
    // the tolerance.
    const QRect drawn = viewer.imgBMP->pictureRect();
    // True to one pixel of height.
    EXPECT_LE(std::abs(drawn.width() * 24 - drawn.height() * 1128), 1128)
        << drawn.width() << " x " << drawn.height();
    EXPECT_LE(drawn.right(), viewer.clientArea()->width() - 1);
    EXPECT_LT(drawn.bottom(), viewer.cmdSAVE->y());
}

// Builds the descriptions from hand-filled FoundImage values, without a viewer. The full text is
// compared for pictures with no resource, and the ending alone once a resource is attached.
TEST(PictureDescription, TellsSizeBitsKindAndOffset) {
    engine::FoundImage icon;
    icon.kind = engine::ImageKind::Icon;
    icon.width = 48;
    icon.height = 48;
    icon.bitCount = 32;
    // candidate counts from 1 while the description gives the offset from 0, so 1235 is told as
    // 1,234, or 0x4D2.
    icon.candidate = 1'235;
    EXPECT_EQ(viewer::pictureDescription(icon),
              QStringLiteral("48 × 48 ピクセル、32 ビット、アイコン、オフセット 1,234 (0x4D2)"));
    // Copied before icon is given a resource, so this text and the PNG's end with the offset.
    engine::FoundImage topDown = icon;
    topDown.kind = engine::ImageKind::Bitmap;
    // A negative height marks rows stored from the top down; the description must give its
    // magnitude, 20.
    topDown.height = -20;
    topDown.bitCount = 8;
    topDown.candidate = 1;
    EXPECT_EQ(viewer::pictureDescription(topDown),
              QStringLiteral("48 × 20 ピクセル、8 ビット、ビットマップ、オフセット 0 (0x0)"));
    // A PNG is called what the gallery's kind filter calls it.
    engine::FoundImage png = topDown;
    png.kind = engine::ImageKind::Png;
    png.height = 20;
    EXPECT_EQ(viewer::pictureDescription(png),
              QStringLiteral("48 × 20 ピクセル、8 ビット、PNG画像、オフセット 0 (0x0)"));
    // A program's resource is named last: its type, its ID or name, its language.
    icon.resource = std::make_shared<const engine::ResourceRef>(
        engine::ResourceRef{{false, 3, {}}, {false, 3, {}}, 1033});
    EXPECT_TRUE(viewer::pictureDescription(icon).endsWith(QStringLiteral("、アイコン #3、言語 1033")));
    // The name is flagged true and carries text here, so it is quoted, whereas the numeric ID
    // above is written with a # sign.
    icon.resource = std::make_shared<const engine::ResourceRef>(
        engine::ResourceRef{{false, 14, {}}, {true, 0, "MAIN"}, 1041});
    EXPECT_TRUE(
        viewer::pictureDescription(icon).endsWith(QStringLiteral("、アイコングループ 「MAIN」、言語 1041")));
}

TEST_F(ProportionalView, ThePicturesTooltipAndDescriptionTellWhatIsShown) {
    setPicture(64, 48, 8);
    frmBMP viewer(state, image, source);
    viewer.ensureLoaded();
    EXPECT_EQ(viewer.imgBMP->toolTip(), viewer::pictureDescription(image));
    // Both carry the same text, so a screen reader tells what the tooltip shows.
    EXPECT_EQ(viewer.imgBMP->accessibleDescription(), viewer.imgBMP->toolTip());
    EXPECT_TRUE(viewer.imgBMP->toolTip().startsWith(QStringLiteral("64 × 48 ピクセル")));
}

// Walks one shown viewer through the zoom keys and then one wheel notch each way, checking the
// scale after each step. The steps depend on each other: every one starts from the scale the last
// one left.
TEST_F(ProportionalView, ZoomsWithTheKeysAndTheWheelByPowersOfTwoAndBackToFit) {
    setPicture(48, 48);
    frmBMP viewer(state, image, source, proportional());
    viewer.Show();
    const double fitted = viewer.shownScale();
    const QPoint centre = viewer.imgBMP->pictureRect().center();
    EXPECT_EQ(fitted, 2.0) << "a 48 px icon is drawn twice its size in the design window";
    // The key goes to the Close button rather than to the viewer, since a button holds the focus
    // in real use and the zoom must work from there too.
    const auto press = [&](Qt::Key key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(viewer.cmdCLOSE, &event);
    };
    struct Step {
        Qt::Key key;
        const char* text;
        double scale;
    };
    // From the fitted 2, plus and minus double and halve the current scale, while 1 and 0 set it
    // outright: 4, 8, 4, 1, 0.5 and back to 2.
    for (const Step& step :
         {Step{Qt::Key_Plus, "+", 4.0}, Step{Qt::Key_Plus, "+", 8.0}, Step{Qt::Key_Minus, "-", 4.0},
          Step{Qt::Key_1, "1", 1.0}, Step{Qt::Key_Minus, "-", 0.5}, Step{Qt::Key_0, "0", fitted}}) {
        press(step.key, QString::fromLatin1(step.text));
        EXPECT_DOUBLE_EQ(viewer.shownScale(), step.scale) << step.text;
        // Centred on the picture area, whatever its size.
        EXPECT_NEAR(viewer.imgBMP->pictureRect().center().x(), centre.x(), 1) << step.text;
        // QRect::center() is a whole pixel, so odd and even sizes may differ by one.
        EXPECT_NEAR(viewer.imgBMP->pictureRect().center().y(), centre.y(), 1) << step.text;
    }
    EXPECT_TRUE(viewer.isLoaded()) << "no key of the zoom closed the viewer";
    // The wheel: away from the user zooms in, towards zooms out.
    QWheelEvent in(QPointF(10, 10), viewer.mapToGlobal(QPointF(10, 10)), {}, {0, 120}, Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    // The 0 key left the scale at the fitted 2, so one notch in, an angle delta of 120, doubles it
    // to 4.
    QApplication::sendEvent(&viewer, &in);
    EXPECT_DOUBLE_EQ(viewer.shownScale(), 4.0);
    QWheelEvent out(QPointF(10, 10), viewer.mapToGlobal(QPointF(10, 10)), {}, {0, -120}, Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&viewer, &out);
    EXPECT_DOUBLE_EQ(viewer.shownScale(), 2.0);
    viewer.Unload();

    // The stretched view, the default, keeps its one size.
    frmBMP stretched(state, image, source);
    stretched.ensureLoaded();
    const QRect before = stretched.imgBMP->pictureRect();
    // False tells the caller that nothing was zoomed, and the picture's rectangle must not move
    // either.
    EXPECT_FALSE(stretched.zoom(frmBMP::ZoomStep::In));
    EXPECT_EQ(stretched.imgBMP->pictureRect(), before);
}

}  // namespace
