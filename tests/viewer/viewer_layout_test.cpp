// The viewer's sizing rule, as a table of information headers and the layouts they give.
#include "windows/viewer/viewer_layout.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/viewer/viewer_fixture.h"

namespace {

using viewer::Extent;
using viewer::ViewerLayout;
using viewertest::kDesignImage;
using viewertest::kDesignWindow;

struct LayoutCase {
    const char* what;
    std::int32_t biWidth;
    std::int32_t biHeight;
    ViewerLayout expected;
};

// The design window's buttons: outer height − 850.
constexpr int kDesignButtonTop = kDesignWindow.height - 850;

const LayoutCase kCases[] = {
    {"32 x 32 keeps the design size", 32, 32, {kDesignWindow, kDesignImage, kDesignButtonTop}},
    {"640 x 480 grows both ways", 640, 480, {{10240, 7980}, {10240, 7680}, 7130}},
    {"205 x 175 is still design size", 205, 175, {kDesignWindow, kDesignImage, kDesignButtonTop}},
    {"206 wide grows to 3296, narrower than design",
     206,
     32,
     {{3296, kDesignWindow.height}, {3296, 2235}, 1805}},
    {"176 high grows to 3116", 32, 176, {{kDesignWindow.width, 3116}, {3195, 2816}, 2266}},
    {"top-down 480 keeps the design height", 640, -480, {{10240, kDesignWindow.height}, {10240, 2235}, 1805}},
    {"top-down small keeps the design size", 32, -32, {kDesignWindow, kDesignImage, kDesignButtonTop}},
    {"zero and negative widths keep the design size",
     -640,
     0,
     {kDesignWindow, kDesignImage, kDesignButtonTop}},
    {"the widest window that can be made", 30719, 32, {{491504, kDesignWindow.height}, {491504, 2235}, 1805}},
    // Beyond the largest window the picture is scaled down (here by 491505 / 491520) instead.
    {"one pixel more than can be made is scaled to the largest window",
     30720,
     32,
     {{491505, kDesignWindow.height}, {491505, 2234}, 1805}},
};

// No screen limit but the largest window a platform can make.
constexpr Extent kNoScreenLimit{viewer::kLargestWindowTwips, viewer::kLargestWindowTwips};

TEST(ViewerLayout, FollowsTheGrowthRuleForEveryRow) {
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.what);
        engine::BITMAPINFOHEADER info;
        info.biSize = 40;
        info.biWidth = c.biWidth;
        info.biHeight = c.biHeight;
        const ViewerLayout got = viewer::viewerLayout(info, kDesignWindow, kDesignImage, kNoScreenLimit);
        EXPECT_EQ(got.window.width, c.expected.window.width);
        EXPECT_EQ(got.window.height, c.expected.window.height);
        EXPECT_EQ(got.image.width, c.expected.image.width);
        EXPECT_EQ(got.image.height, c.expected.image.height);
        EXPECT_EQ(got.buttonTop, c.expected.buttonTop);
    }
}

TEST(ViewerLayout, DesignButtonsLandNearTheirDesignTop) {
    // With the usual frame and caption the moved buttons stay close to where they were drawn (1800).
    EXPECT_NEAR(kDesignButtonTop, 1800, 60);
}

TEST(ViewerLayout, NeverGrowsPastTheScreenAndScalesThePictureWholeBeyondIt) {
    // A 1600 x 1200 pixel screen.
    constexpr Extent screen{1600 * 15, 1200 * 15};
    struct ScreenCase {
        const char* what;
        std::int32_t biWidth;
        std::int32_t biHeight;
    };
    const ScreenCase cases[] = {
        {"5700 x 5700, a garbage header", 5700, 5700},
        {"232 x 3281, tall and narrow", 232, 3281},
        {"2000 x 100, wide and low", 2000, 100},
        {"INT32_MAX both ways", std::numeric_limits<std::int32_t>::max(),
         std::numeric_limits<std::int32_t>::max()},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::BITMAPINFOHEADER info;
        info.biSize = 40;
        info.biWidth = c.biWidth;
        info.biHeight = c.biHeight;
        const ViewerLayout natural = viewer::viewerLayout(info, kDesignWindow, kDesignImage, kNoScreenLimit);
        const ViewerLayout got = viewer::viewerLayout(info, kDesignWindow, kDesignImage, screen);
        EXPECT_LE(got.window.width, screen.width);
        EXPECT_LE(got.window.height, screen.height);
        // Never smaller than the design window, so both buttons stay whole.
        EXPECT_GE(got.window.width, kDesignWindow.width);
        EXPECT_GE(got.window.height, kDesignWindow.height);
        EXPECT_EQ(got.buttonTop, got.window.height - 850);
        // The picture lies within the window and keeps the proportions the rule gave it, to a twip.
        EXPECT_LE(got.image.width, got.window.width);
        EXPECT_LE(got.image.height + viewer::kCaptionAllowance, got.window.height);
        const double ratio = static_cast<double>(natural.image.width) / natural.image.height;
        EXPECT_NEAR(got.image.width, got.image.height * ratio, 1.0 + ratio);
        // It fills the screen in the dimension that limits it.
        EXPECT_TRUE(got.window.width >= screen.width - 1 || got.window.height >= screen.height - 1);
    }
    // What fits is laid out by the rule alone.
    engine::BITMAPINFOHEADER fits;
    fits.biSize = 40;
    fits.biWidth = 640;
    fits.biHeight = 480;
    EXPECT_EQ(viewer::viewerLayout(fits, kDesignWindow, kDesignImage, screen),
              viewer::viewerLayout(fits, kDesignWindow, kDesignImage, kNoScreenLimit));
    // The 5700-pixel square becomes the largest square the screen's height allows.
    engine::BITMAPINFOHEADER square;
    square.biSize = 40;
    square.biWidth = 5700;
    square.biHeight = 5700;
    const ViewerLayout got = viewer::viewerLayout(square, kDesignWindow, kDesignImage, screen);
    EXPECT_NEAR(got.image.height, screen.height - viewer::kCaptionAllowance, 1);
    EXPECT_NEAR(got.image.width, got.image.height, 1);
}

}  // namespace
