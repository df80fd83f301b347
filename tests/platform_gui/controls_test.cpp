// Controls: the option array's single selection, image stretching, plain label text, menus, 3-D panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

#include "platform/gui/command_button.h"
#include "platform/gui/fonts.h"
#include "platform/gui/form.h"
#include "platform/gui/frame.h"
#include "platform/gui/image.h"
#include "platform/gui/label.h"
#include "platform/gui/menu.h"
#include "platform/gui/option_array.h"
#include "platform/gui/panel_3d.h"

namespace platform {
namespace {

// The main window's method choice: a frame holding OptSerch(0) and OptSerch(1).
struct MethodForm : Form {
    // Both members exist by the time this body runs, so the buttons can be created inside Frame1.
    // The last line gives the group its starting choice, button 0.
    MethodForm() {
        setClientSize(3480, 3180);
        OptSerch.add(&Frame1, QStringLiteral("FileHeader"), 180, 300, 1575, 255);
        OptSerch.add(&Frame1, QStringLiteral("InfoHearder"), 1860, 300, 1455, 255);
        OptSerch(0).setValue(true);
    }
    // The order matters: members are destroyed in reverse, so the array goes before the frame that
    // holds its buttons, and both go before the Form base.
    Frame Frame1{this, QStringLiteral("ｻｰﾁ方式"), 60, 1500, 3375, 675};
    OptionArray OptSerch{this};
};

TEST(OptionArray, SelectingOneClearsTheOthers) {
    MethodForm form;
    form.Show();
    EXPECT_EQ(form.OptSerch(0).parentWidget(), &form.Frame1);
    // Created after the constructor has selected button 0, so that first selection is not among
    // the recorded clicks.
    QSignalSpy clicks(&form.OptSerch, &OptionArray::Click);

    QTest::mouseClick(&form.OptSerch(1), Qt::LeftButton);
    EXPECT_FALSE(form.OptSerch(0).Value());
    EXPECT_TRUE(form.OptSerch(1).Value());
    EXPECT_EQ(form.OptSerch.selectedIndex(), 1);

    // Selecting from code raises Click just as the mouse does.
    form.OptSerch(0).setValue(true);  // what a menu item does
    EXPECT_TRUE(form.OptSerch(0).Value());
    EXPECT_FALSE(form.OptSerch(1).Value());

    // Two selections give two signals: the button that loses its mark raises none. The argument is
    // the index of the newly selected button, hence 1 and then 0.
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks[0][0].toInt(), 1);
    EXPECT_EQ(clicks[1][0].toInt(), 0);
    form.Unload();
}

// Qt's own auto-exclusive buttons only exclude others with the same parent. Here one button sits
// in the frame and one on the form, so the array itself has to keep the selection single.
TEST(OptionArray, ButtonsInDifferentContainersStillFormOneGroup) {
    Form form;
    Frame left(&form, QString(), 0, 0, 1500, 600);
    OptionArray options(&form);
    options.add(&left, QStringLiteral("a"), 60, 200, 1000, 255);
    options.add(&form, QStringLiteral("b"), 1600, 200, 1000, 255);
    options(0).setValue(true);
    options(1).setValue(true);
    EXPECT_FALSE(options(0).Value());
}

TEST(Image, StretchScalesToControlAndOffTakesPictureSize) {
    Form form;
    Image image(&form, 0, 0, 3195, 2235, Stretch::On);
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    image.setPicture(picture);
    EXPECT_EQ(image.Width(), 3195);
    // 3195 / 15 = 213 and 2235 / 15 = 149 pixels; with Stretch::On the 32 by 32 picture does not
    // change the control's size.
    EXPECT_EQ(image.size(), QSize(213, 149));
    // 10240 twips is 682.67 pixels. Reading back exactly 10240 shows that the width is kept in
    // twips and not worked out again from whole pixels, which could only give a multiple of 15.
    image.setWidth(10240);
    EXPECT_EQ(image.Width(), 10240);

    QImage shot(image.size(), QImage::Format_RGB32);
    image.render(&shot);
    // The bottom right pixel is the farthest from the origin, so red there means the picture was
    // scaled to the control's new width too.
    EXPECT_EQ(QColor(shot.pixel(shot.width() - 1, shot.height() - 1)), QColor(Qt::red));  // fills it all

    Image natural(&form, 60, 60, 480, 480);
    natural.setPicture(picture);
    EXPECT_EQ(natural.Width(), toTwips(32));
    natural.clearPicture();
    EXPECT_FALSE(natural.hasPicture());
}

TEST(Image, TransparentPixelsShowALightCheckerboardNeverBlack) {
    Form form;
    form.setBackColor(QColor(0xC0, 0xC0, 0xC0));
    Image image(&form, 0, 0, toTwips(64), toTwips(32), Stretch::On);
    // Left half clear, right half opaque blue; drawn into the right half of the control only.
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    picture.setPixel(1, 0, qRgba(0, 0, 255, 255));
    image.setPicture(picture);
    // In pixels the area starts at x 32 and is 32 wide. The two-pixel picture is stretched over
    // it, so its clear half covers x 32 to 47 and its blue half 48 to 63.
    image.setPictureArea(toTwips(32), 0, toTwips(32), toTwips(32));
    EXPECT_EQ(image.pictureRect(), QRect(32, 0, 32, 32));

    QImage shot(image.size(), QImage::Format_RGB32);
    image.render(&shot);
    // x 5 lies left of the area, so the form's back colour must show there, without a
    // checkerboard.
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(0xC0, 0xC0, 0xC0)) << "outside the area the form shows";
    EXPECT_EQ(QColor(shot.pixel(60, 20)), QColor(0, 0, 255));
    // The clear half: two light shades in 8-pixel squares.
    const QColor first(shot.pixel(33, 1));
    const QColor next(shot.pixel(33 + 8, 1));
    EXPECT_NE(first, next);
    for (const QColor& c : {first, next}) EXPECT_GE(c.lightness(), 200) << c.name().toStdString();
    // One square right and one down returns to the first shade, which tells a checkerboard from
    // vertical stripes.
    EXPECT_EQ(QColor(shot.pixel(33 + 8, 1 + 8)), first);

    image.clearPictureArea();
    EXPECT_EQ(image.pictureRect(), image.rect());
}

TEST(Label, ShowsTextPlainAndKeepsItExactly) {
    Form form;
    Label label(&form, QString(), 120, 60, 3255, 675);
    // The path holds an ampersand and tags, which a label could take for a shortcut mark and rich
    // text; both may occur in a file name.
    const QString path = QStringLiteral("/tmp/a&b <i>x</i>/VIEW.EXE");
    label.setCaption(path);
    EXPECT_EQ(label.caption(), path);
    // A label takes no focus, so it cannot hold the keyboard even when it is listed in a tab
    // order.
    EXPECT_EQ(label.focusPolicy(), Qt::NoFocus);
}

TEST(Fonts, WindowsJapaneseFamilyResolvesToAnInstalledJapaneseFont) {
    const QFont font = makeFont(QStringLiteral("ＭＳ ゴシック"), 9.75);
    // The fraction has to survive; a whole-number point size would lose the .75.
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.75);
    // QFontInfo reports the font actually matched, while QFont only repeats the family asked for.
    // Which one is installed differs between machines, so any candidate will do.
    const QString resolved = QFontInfo(font).family();
    EXPECT_TRUE(makeFontCandidates(QStringLiteral("ＭＳ ゴシック")).contains(resolved))
        << resolved.toStdString();
}

TEST(Menu, ItemsClickAndCarryStateSeparatorsAreLines) {
    Form form;
    Menu file(form, QStringLiteral("ﾌｧｲﾙ(&F)..."));
    Menu open(file, QStringLiteral("開く(&O)"));
    Menu bar(file, QStringLiteral("-"));
    Menu close(file, QStringLiteral("閉じる(&C)"));
    ASSERT_TRUE(form.hasMenuBar());
    // Only the top-level menu goes into the bar; its three children go into its popup, where the
    // "-" entry counts as an action too.
    EXPECT_EQ(form.menuBar()->actions().size(), 1);
    EXPECT_EQ(file.popup()->actions().size(), 3);
    EXPECT_TRUE(bar.isSeparator());
    EXPECT_EQ(open.caption(), QStringLiteral("開く(&O)"));

    QSignalSpy opened(&open, &Menu::Click);
    // Triggering the action stands in for the user picking the item.
    open.action()->trigger();
    EXPECT_EQ(opened.size(), 1);
    open.setEnabled(false);
    EXPECT_FALSE(open.isEnabled());
    close.setChecked(true);
    EXPECT_TRUE(close.isChecked());
}

TEST(Menu, ACheckMarkChangesOnlyWhenTheClickHandlerSetsIt) {
    Form form;
    Menu option(form, QStringLiteral("ｵﾌﾟｼｮﾝ(&O)..."));
    Menu kept(option, QStringLiteral("kept"));
    Menu toggled(option, QStringLiteral("toggled"));
    kept.setChecked(true);
    toggled.setChecked(false);
    // The handler inverts the state it reads. If the menu also toggled itself on a click, the two
    // changes would cancel out and the mark would never move; as it is, false becomes true, false,
    // true. The other item has no handler and must stay checked.
    QObject::connect(&toggled, &Menu::Click, &form, [&] { toggled.setChecked(!toggled.isChecked()); });
    for (const bool expected : {true, false, true}) {
        kept.action()->trigger();
        toggled.action()->trigger();
        EXPECT_TRUE(kept.isChecked());
        EXPECT_EQ(toggled.isChecked(), expected);
    }
}

TEST(Panel3D, CaptionReadsBackExactly) {
    Form form;
    Panel3D pnlMESG(&form, PanelShows::Caption, 60, 2220, 3375, 435);
    pnlMESG.setCaption(QStringLiteral("ファイルを開いてください"));
    EXPECT_EQ(pnlMESG.caption(), QStringLiteral("ファイルを開いてください"));
    EXPECT_EQ(pnlMESG.shownText(), pnlMESG.caption());
}

TEST(Panel3D, PercentIsClampedAndKeepsFractions) {
    Form form;
    Panel3D pnlExec(&form, PanelShows::Percent, 60, 1080, 3375, 375);
    struct Case {
        double set;
        double stored;
        const char* shown;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The stored value keeps its fraction while the text drops it, so 99.99 reads "99%" and "100%"
    // appears only at the end. Values outside 0 to 100 go to the nearer limit. NaN compares false
    // with everything and would slip through a plain clamp, so it has a row of its own and must
    // give 0.
    for (const Case& c :
         {Case{0, 0, "0%"}, Case{42.75, 42.75, "42%"}, Case{99.99, 99.99, "99%"}, Case{100, 100, "100%"},
          Case{150, 100, "100%"}, Case{-3, 0, "0%"}, Case{nan, 0, "0%"}}) {
        pnlExec.setFloodPercent(c.set);
        EXPECT_DOUBLE_EQ(pnlExec.floodPercent(), c.stored) << c.set;
        EXPECT_EQ(pnlExec.shownText(), QString::fromLatin1(c.shown)) << c.set;
    }
}

TEST(CommandButton, TheKeysThatClickAFocusedButton) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int clicks;
    };
    // Keypad Enter arrives with KeypadModifier, so a button that insisted on no modifiers at all
    // would miss it, while Ctrl must still block the click.
    const Case cases[] = {
        {"Space", Qt::Key_Space, Qt::NoModifier, 1},
        {"Return", Qt::Key_Return, Qt::NoModifier, 1},
        {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Ctrl+Return is not a plain Return", Qt::Key_Return, Qt::ControlModifier, 0},
        {"another key", Qt::Key_A, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form and button for each row, so no focus or key state carries over.
        Form form;
        CommandButton button(&form, QStringLiteral("&Close"), 60, 60, 1275, 435);
        form.Show();
        button.setFocus();
        QSignalSpy clicks(&button, &CommandButton::Click);
        // Sends a press and a release; the expected count is for the pair, so acting on both would
        // fail as two clicks.
        QTest::keyClick(&button, c.key, c.modifiers);
        EXPECT_EQ(clicks.size(), c.clicks);
        form.Unload();
    }
}

TEST(CommandButton, AHeldReturnClicksOnce) {
    Form form;
    CommandButton button(&form, QStringLiteral("&Close"), 60, 60, 1275, 435);
    form.Show();
    button.setFocus();
    QSignalSpy clicks(&button, &CommandButton::Click);
    QTest::keyPress(&button, Qt::Key_Return);
    for (int i = 0; i < 3; ++i) {
        // Built by hand because the event must carry the auto-repeat mark of a held key. sendEvent
        // delivers it at once and does not take ownership, so it can live on the stack.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), /*autorep=*/true);
        QApplication::sendEvent(&button, &repeat);
    }
    QTest::keyRelease(&button, Qt::Key_Return);
    // One press, three repeats and one release make a single click.
    EXPECT_EQ(clicks.size(), 1);
    form.Unload();
}

}  // namespace
}  // namespace platform
