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

}  // namespace
