// The viewer window itself: its design layout and texts, what Load does with the header and the work
// file, the Close button and close box, and ShowBMP's placement and modal return.
#include "windows/viewer/frm_bmp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QTest>

#include "platform/gui/command_button.h"
#include "platform/gui/image.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/screen_area.h"
#include "tests/viewer/viewer_fixture.h"

namespace {

using viewertest::kDesignClient;
using viewertest::kDesignImage;
using viewertest::kDesignWindow;
using viewertest::ViewerFixture;

// The next widget that Tab moves the focus to from `from`.
QWidget* nextTabStop(QWidget* from) {
    // Walks Qt's circular focus chain once, passing over widgets that Tab does not stop at, such
    // as labels or click-only ones. If no other widget takes Tab the walk comes back round, and
    // `from` itself is the answer.
    for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus) return w;
    }
    return from;
}

// Inherits the fixture so that tests can use its state, image, source and desktop directly. The
// message hook writes to `messages`, which is destroyed before the inherited desktop, so the
// destructor takes the hooks off first.
class FrmBmpTest : public ::testing::Test, public ViewerFixture {
  protected:
    FrmBmpTest() {
        // Message texts are only recorded, so a test can show that the viewer stayed silent by
        // finding the list empty.
        desktop.showMessage = [this](const platform::MsgBoxRequest& r) { messages.push_back(r.text); };
    }
    ~FrmBmpTest() override {
        desktop.showMessage = {};
        desktop.viewerShown = {};
    }
    std::vector<QString> messages;
};

// Looks at the viewer as constructed, without calling ensureLoaded, so the sizes are those of the
// design and not of a picture.
TEST_F(FrmBmpTest, DesignLayoutTextsAndColours) {
    frmBMP viewer(state, image, source, desktop.viewerSetup());
    EXPECT_EQ(viewer.caption(), QStringLiteral("抽出したBMP"));
    EXPECT_EQ(viewer.cmdSAVE->caption(), QStringLiteral("&Save"));
    EXPECT_EQ(viewer.cmdCLOSE->caption(), QStringLiteral("&Close"));
    EXPECT_EQ(viewer.clientWidth(), kDesignClient.width);
    EXPECT_EQ(viewer.clientHeight(), kDesignClient.height);
    EXPECT_EQ(viewer.imgBMP->stretch(), platform::Stretch::On);
    EXPECT_EQ(viewer.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_FALSE(viewer.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(viewer.windowFlags() & Qt::WindowMaximizeButtonHint);
    // With neither flag set, Enter pressed elsewhere is not passed on to one of the buttons.
    EXPECT_FALSE(viewer.cmdSAVE->isDefault() || viewer.cmdSAVE->autoDefault());
    EXPECT_FALSE(viewer.cmdCLOSE->isDefault() || viewer.cmdCLOSE->autoDefault());
    // Tab order: Close, then Save, then round to Close.
    EXPECT_EQ(nextTabStop(viewer.cmdCLOSE), viewer.cmdSAVE);
    EXPECT_EQ(nextTabStop(viewer.cmdSAVE), viewer.cmdCLOSE);
}

TEST_F(FrmBmpTest, TheIconInTheViewersOptionsIsCarriedByIt) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    frmBMP viewer(state, image, source, desktop.viewerSetup({viewer::PictureFit::Stretched, QIcon(pixmap)}));
    EXPECT_FALSE(viewer.windowIcon().isNull());
}

// By the header's sizing 32 x 32 would ask for a width of only 32 * 16 = 512, below the design's,
// so the design size stands and the picture is stretched over the design's image area.
TEST_F(FrmBmpTest, SmallImageKeepsTheDesignSizeWithThePictureStretched) {
    setPicture(32, 32);
    frmBMP viewer(state, image, source, desktop.viewerSetup());
    viewer.ensureLoaded();
    EXPECT_EQ(viewer.Width(), kDesignWindow.width);
    EXPECT_EQ(viewer.Height(), kDesignWindow.height);
    EXPECT_EQ(viewer.clientHeight(), kDesignClient.height);
    EXPECT_EQ(viewer.imgBMP->Width(), kDesignImage.width);
    EXPECT_EQ(viewer.imgBMP->Height(), kDesignImage.height);
    ASSERT_TRUE(viewer.imgBMP->hasPicture());
    EXPECT_EQ(viewer.imgBMP->picture().size(), QSize(32, 32));
    EXPECT_EQ(viewer.cmdSAVE->Top(), viewer.Height() - 850);
    EXPECT_EQ(viewer.cmdCLOSE->Top(), viewer.Height() - 850);
    // An absolute check beside the relative ones: with the buttons 850 above the window's height,
    // it holds the design height to about 2650.
    EXPECT_NEAR(viewer.cmdSAVE->Top(), 1800, 60);
    // The buttons lie over the lower part of the picture, drawn above it.
    EXPECT_LT(viewer.cmdSAVE->Top(), viewer.imgBMP->Top() + viewer.imgBMP->Height());
    // Qt paints sibling widgets in the order of the child list, so a later index means drawn on
    // top.
    const QObjectList& stack = viewer.clientArea()->children();
    EXPECT_LT(stack.indexOf(viewer.imgBMP), stack.indexOf(viewer.cmdSAVE));
    EXPECT_TRUE(messages.empty());
}

// Sizes are in units of 15 to a pixel, while the viewer allows 16 for each picture pixel. For 640
// x 480 the width is 640 * 16 = 10240, the picture's height 480 * 16 = 7680, the window's height
// 7680 + 300 = 7980, and the buttons' top 7980 - 850 = 7130.
TEST_F(FrmBmpTest, LargeImageGrowsTheWindowAndTheNextSmallOneIsShownAtDesignSizeAgain) {
    setPicture(640, 480);
    {
        // The inner scope destroys this viewer before the next is built, so the second one shows
        // whether any size is carried over.
        frmBMP viewer(state, image, source, desktop.viewerSetup());
        viewer.ensureLoaded();
        EXPECT_EQ(viewer.Width(), 10240);
        EXPECT_EQ(viewer.Height(), 7980);
        EXPECT_EQ(viewer.imgBMP->Width(), 10240);
        EXPECT_EQ(viewer.imgBMP->Height(), 7680);
        EXPECT_EQ(viewer.cmdSAVE->Top(), 7130);
        EXPECT_EQ(viewer.cmdCLOSE->Top(), 7130);
        viewer.Unload();
    }
    setPicture(32, 32);
    frmBMP viewer(state, image, source, desktop.viewerSetup());
    viewer.ensureLoaded();
    EXPECT_EQ(viewer.Width(), kDesignWindow.width);
    EXPECT_EQ(viewer.Height(), kDesignWindow.height);
    EXPECT_EQ(viewer.imgBMP->Width(), kDesignImage.width);
    EXPECT_EQ(viewer.cmdSAVE->Top(), kDesignWindow.height - 850);
}

// Load takes the window's size from the found image's header and the picture from the work file. A
// failure of the second must neither stop the first nor raise a message.
TEST_F(FrmBmpTest, UndecodableOrMissingWorkFileLeavesThePictureEmptyWithoutAMessage) {
    struct Case {
        const char* what;
        samples::Bytes bytes;
    };
    samples::Bytes badBitCount = samples::makeBmpFile(64, 48, 24);
    // The info header follows the 14-byte file header, and biBitCount is 14 bytes into it, so its
    // low byte is at 28. The high byte is already 0, which turns 24 into 7.
    badBitCount[14 + 14] = 7;  // biBitCount
    const Case cases[] = {
        {"not a picture", samples::filler(5000)},
        {"a BMP header with a bit count no decoder knows", badBitCount},
        {"an empty file", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The size given is 640 x 480 whatever the bytes hold, which is why the window is still
        // expected to grow to 10240.
        setWorkFile(c.bytes, 640, 480);
        frmBMP viewer(state, image, source, desktop.viewerSetup());
        viewer.ensureLoaded();
        EXPECT_FALSE(viewer.imgBMP->hasPicture());
        // The other steps still run.
        EXPECT_EQ(viewer.Width(), 10240);
        EXPECT_EQ(viewer.cmdCLOSE->Top(), 7130);
    }
    // Nothing is written under this name, so opening the work file itself fails. The check for
    // messages at the end covers this case and the three above.
    state.WorkPath = (folder.path() / "gone.tmp").string();
    frmBMP viewer(state, image, source, desktop.viewerSetup());
    viewer.ensureLoaded();
    EXPECT_FALSE(viewer.imgBMP->hasPicture());
    EXPECT_TRUE(messages.empty());
}

// Each way of closing gets a fresh viewer, since both must leave it unloaded and not merely
// hidden.
TEST_F(FrmBmpTest, CloseButtonAndCloseBoxBothUnload) {
    setPicture(32, 32);
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "Close button");
        frmBMP viewer(state, image, source, desktop.viewerSetup());
        viewer.Show();
        // Show by itself must load the form; otherwise the check after closing would pass without
        // proving anything.
        ASSERT_TRUE(viewer.isLoaded());
        if (byCloseBox) {
            viewer.close();
        } else {
            QTest::mouseClick(viewer.cmdCLOSE, Qt::LeftButton);
        }
        EXPECT_FALSE(viewer.isLoaded());
        EXPECT_FALSE(viewer.isVisible());
    }
}

// The owner is put at an uncommon place, 1500 by 900, so that matching corners cannot come from a
// default position. The checks run in the hook while the viewer is up, and its click on Close is
// what lets showUntilUnloaded return.
TEST_F(FrmBmpTest, ShowBmpPlacesTheViewerAtTheOwnersCornerShowsItOverTheOwnerAndReturnsWhenClosed) {
    setPicture(640, 480);
    platform::Form owner;
    owner.setLeft(1500);
    owner.setTop(900);
    // Counts the hook's runs. Without it, a viewer that never appeared would skip every check in
    // the hook and the test would still pass.
    int shown = 0;
    desktop.viewerShown = [&](frmBMP& viewer) {
        ++shown;
        EXPECT_TRUE(viewer.isVisible());
        // Over its owner, which stays live (its Close must still end the program).
        EXPECT_EQ(viewer.windowModality(), Qt::NonModal);
        EXPECT_EQ(viewer.parentWidget(), &owner);
        EXPECT_TRUE(viewer.isWindow());
        EXPECT_EQ(viewer.Left(), owner.Left());
        EXPECT_EQ(viewer.Top(), owner.Top());
        // Placed after Load sized it.
        EXPECT_EQ(viewer.Width(), 10240);
        // The focus starts on Close, the first stop in the tab order.
        EXPECT_EQ(viewer.focusWidget(), viewer.cmdCLOSE);
        QTest::mouseClick(viewer.cmdCLOSE, Qt::LeftButton);
    };
    EXPECT_TRUE(showUntilUnloaded(owner));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FrmBmpTest, AViewerTooLargeForTheScreenFitsItWithItsButtonsReachable) {
    // A 1600 x 1200 pixel screen, the main window at its design place.
    const platform::ScreenArea screen{0, 0, 1600 * 15, 1200 * 15};
    // In the layer's units the screen is 24000 wide and 18000 high.
    desktop.screen = screen;
    platform::Form owner;
    owner.setLeft(1065);
    owner.setTop(1695);
    struct Case {
        const char* what;
        int width;
        int height;
    };
    // By the header's sizing the first case asks for 5700 * 16 = 91200 both ways, too much in
    // width and height. The second asks for 232 * 16 = 3712 in width, which fits, and over 52000
    // in height, which does not.
    const Case cases[] = {{"5700 x 5700", 5700, 5700}, {"232 x 3281", 232, 3281}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The header is what sizes the viewer; the picture itself can be small.
        setWorkFile(samples::makeBmpFile(8, 8, 24), c.width, c.height);
        int shown = 0;
        desktop.viewerShown = [&](frmBMP& viewer) {
            ++shown;
            EXPECT_GE(viewer.Left(), screen.left);
            EXPECT_GE(viewer.Top(), screen.top);
            EXPECT_LE(viewer.Left() + viewer.Width(), screen.left + screen.width);
            EXPECT_LE(viewer.Top() + viewer.Height(), screen.top + screen.height);
            // Being inside the window is not enough: each button must lie within the client area,
            // or it could not be clicked.
            for (platform::CommandButton* button : {viewer.cmdSAVE, viewer.cmdCLOSE}) {
                EXPECT_GE(button->Top(), 0);
                EXPECT_LE(button->Top() + button->Height(), viewer.clientHeight());
                EXPECT_LE(button->Left() + button->Width(), viewer.clientWidth());
                EXPECT_TRUE(button->isVisible());
            }
            // The picture keeps its proportions.
            EXPECT_NEAR(viewer.imgBMP->Width() * static_cast<double>(c.height),
                        viewer.imgBMP->Height() * static_cast<double>(c.width),
                        static_cast<double>(std::max(c.width, c.height)));
            QTest::mouseClick(viewer.cmdCLOSE, Qt::LeftButton);
        };
        EXPECT_TRUE(showUntilUnloaded(owner));
        EXPECT_EQ(shown, 1);
    }
    desktop.screen.reset();
}

TEST_F(FrmBmpTest, TheWholeFrameTitleBarIncludedStaysOnTheScreenWhateverItsRealSize) {
    // A 1600 x 1200 pixel screen under a panel, and a window manager whose title bar and borders are
    // thicker than the layer's allowance.
    const platform::ScreenArea screen{0, 30 * 15, 1600 * 15, 1170 * 15};
    // Together the borders add 12 * 15 = 180 to the client width and 46 * 15 = 690 to its height.
    const platform::FrameExtents frame{6 * 15, 40 * 15, 6 * 15, 6 * 15};
    desktop.screen = screen;
    desktop.frame = frame;
    struct Case {
        const char* what;
        int width;
        int height;
        int ownerLeft;
        int ownerTop;
        // True when the picture has to shrink to fit. When false, the viewer may only be moved and
        // its size must stay as the header gives it.
        bool scaled;
    };
    // The first is 1920 * 16 = 30720 wide on a screen of 24000, and the second is too tall only.
    // The third fits in size, but starting at 22500 leaves just 1500 of its 10240 on the screen,
    // so it must move left. The last must come down from -600 to at least 450.
    const Case cases[] = {
        {"1920 x 1200, wider and taller than the screen", 1920, 1200, 1065, 1695, true},
        {"a tall false hit, 300 x 30000", 300, 30000, 1065, 1695, true},
        {"640 x 480 from a main window near the bottom right", 640, 480, 1500 * 15, 1100 * 15, false},
        {"from a main window above the screen's top", 640, 480, 1065, -600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setWorkFile(samples::makeBmpFile(8, 8, 24), c.width, c.height);
        platform::Form owner;
        owner.setLeft(c.ownerLeft);
        owner.setTop(c.ownerTop);
        int shown = 0;
        desktop.viewerShown = [&](frmBMP& viewer) {
            ++shown;
            // The outer size is built from the client area and the real borders, because Width()
            // and Height() count the layer's own allowance for the frame, which is smaller here.
            const int outerWidth = viewer.clientWidth() + frame.left + frame.right;
            const int outerHeight = viewer.clientHeight() + frame.top + frame.bottom;
            EXPECT_GE(viewer.Left(), screen.left);
            EXPECT_GE(viewer.Top(), screen.top) << "the title bar is on the screen";
            EXPECT_LE(viewer.Left() + outerWidth, screen.left + screen.width);
            EXPECT_LE(viewer.Top() + outerHeight, screen.top + screen.height);
            if (c.scaled) {
                // Comparing cross products avoids a division. One unit of rounding in the width
                // shifts the left side by c.height, and one in the height shifts the right side by
                // c.width, so the larger of the two is the tolerance.
                EXPECT_NEAR(viewer.imgBMP->Width() * static_cast<double>(c.height),
                            viewer.imgBMP->Height() * static_cast<double>(c.width),
                            static_cast<double>(std::max(c.width, c.height)));
            } else {
                // What fits keeps the sizing the header gives.
                EXPECT_EQ(viewer.Width(), c.width * 16);
                EXPECT_EQ(viewer.Height(), c.height * 16 + 300);
            }
            viewer.Unload();
        };
        EXPECT_TRUE(showUntilUnloaded(owner));
        EXPECT_EQ(shown, 1);
    }
    desktop.frame.reset();
    desktop.screen.reset();
}

}  // namespace
