// Twip geometry: conversions, a form's outer size around its client area, control sizes read back exactly.
#include <gtest/gtest.h>

#include "platform/gui/command_button.h"
#include "platform/gui/form.h"
#include "platform/gui/twips.h"

namespace platform {
namespace {

// Checks the arithmetic between twips, in which forms and controls are set and read, and the
// pixels of the Qt widgets beneath, at 15 to 1. The form tests set either the client or the outer
// size and derive the other through the frame allowance, plus the menu bar's height once menuBar()
// has been called.
TEST(Twips, ConvertsBothWaysAtFifteenPerPixel) {
    struct Case {
        int twips;
        int pixels;
    };
    // Rounding goes to the nearest pixel and mirrors around zero: 8 / 15 is 0.53 and gives 1, -8
    // gives -1, where truncation would give 0 for both.
    for (const Case& c : {Case{0, 0}, Case{15, 1}, Case{7, 0}, Case{8, 1}, Case{3480, 232}, Case{2280, 152},
                          Case{-15, -1}, Case{-8, -1}}) {
        EXPECT_EQ(toPixels(c.twips), c.pixels) << c.twips;
    }
    EXPECT_EQ(toTwips(232), 3480);
    EXPECT_EQ(toPixels(toTwips(123)), 123);
}

TEST(FormGeometry, OuterSizeIsClientPlusFixedAllowance) {
    Form form;
    form.setClientSize(3480, 2280);
    EXPECT_EQ(form.Width(), 3480 + 8 * 15);
    EXPECT_EQ(form.Height(), 2280 + 25 * 15);  // 2655: "near 2650"
    EXPECT_EQ(form.clientArea()->size(), QSize(232, 152));
}

TEST(FormGeometry, MenuBarAddsItsHeight) {
    Form form;
    form.setClientSize(3480, 3180);
    const int withoutMenu = form.Height();
    // Called for its effect alone: the bar pushes the client area down and the form grows, so the
    // client keeps its 232 x 212.
    form.menuBar();
    EXPECT_EQ(form.Height(), withoutMenu + kMenuBarHeightTwips);
    EXPECT_EQ(form.clientArea()->geometry(), QRect(0, kMenuBarHeightPx, 232, 212));
}

TEST(FormGeometry, SettingOuterSizeRoundTripsAndSizesClient) {
    Form form;
    form.menuBar();
    form.setWidth(10240);
    form.setHeight(7980);
    EXPECT_EQ(form.Width(), 10240);
    EXPECT_EQ(form.Height(), 7980);
    EXPECT_EQ(form.clientWidth(), 10240 - kFrameWidthTwips);
    EXPECT_EQ(form.clientHeight(), 7980 - kFrameHeightTwips - kMenuBarHeightTwips);
    EXPECT_EQ(form.Height() - 850, 7130);
}

TEST(FormGeometry, LeftAndTopPlaceTheFrame) {
    Form form;
    form.setLeft(1065);
    form.setTop(1695);
    EXPECT_EQ(form.Left(), 1065);
    EXPECT_EQ(form.Top(), 1695);
    EXPECT_EQ(form.pos(), QPoint(71, 113));
}

TEST(ControlGeometry, TwipValuesReadBackExactly) {
    Form form;
    CommandButton button(&form, QStringLiteral("&Save"), 60, 1800, 1215, 435);
    EXPECT_EQ(button.parentWidget(), form.clientArea());
    // 2446 is no multiple of 15: it lands on pixel 163, which converts back to 2445, so Top()
    // cannot be computed from the widget's geometry.
    button.setTop(3296 - 850);
    EXPECT_EQ(button.Top(), 2446);
    EXPECT_EQ(button.Left(), 60);
    EXPECT_EQ(button.geometry(), QRect(4, toPixels(2446), 81, 29));
}

}  // namespace
}  // namespace platform
