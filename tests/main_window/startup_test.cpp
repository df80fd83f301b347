// Start-up: the window's captions, layout, menus, focus and state before any source is chosen, and the
// help file's place beside the program.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include "platform/gui/drop_queue.h"
#include "platform/gui/twips.h"
#include "tests/main_window/window_fixture.h"
#include "windows/main/help_file_path.h"
#include "windows/main/size_caption.h"

namespace mainwindowtest {
namespace {

TEST(HelpFilePath, AddsTheSeparatorOnlyWhenMissing) {
    struct Case {
        const char* dir;
        const char* expected;
    };
    // A directory without a final separator, one with it, and the root, which is nothing but a
    // separator: "/" must give "/imsift32.hlp" and not "//imsift32.hlp".
    const Case cases[] = {
        {"/opt/imsift/bin", "/opt/imsift/bin/imsift32.hlp"},
        {"/opt/imsift/bin/", "/opt/imsift/bin/imsift32.hlp"},
        {"/", "/imsift32.hlp"},
    };
    for (const Case& c : cases) EXPECT_EQ(mainwindow::helpFilePathFor(c.dir), c.expected) << c.dir;
}

TEST(SizeCaption, GroupsDigitsAndShowsNothingForZero) {
    struct Case {
        std::int64_t length;
        const char* expected;
    };
    // 7 stays without a separator, and 5,000,000,000 lies above 4,294,967,295, the largest
    // unsigned 32-bit number, so the length must stay 64 bits wide all the way to the caption.
    const Case cases[] = {
        {0, "(Bytes)"},
        {7, "(7Bytes)"},
        {1234567, "(1,234,567Bytes)"},
        {1234567890, "(1,234,567,890Bytes)"},
        {5'000'000'000, "(5,000,000,000Bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(mainwindow::sizeCaption(c.length), QString::fromUtf8(c.expected));
}

using StartUp = WindowTest;

TEST_F(StartUp, ShowsTheWindowReadyForASource) {
    state.EndFlag = "end";  // left from an earlier run of the loop
    // Has to come after EndFlag is set, since the check below expects showing the window to clear
    // it.
    showWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.caption(), "Imsift");
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.pnlMESG.caption(), "ファイルを開いてください");
    // Compares the whole list, so a second message during start-up fails the case even if the last
    // caption is right.
    EXPECT_EQ(messages(), std::vector<QString>{"ファイルを開いてください"});
    EXPECT_FALSE(window.cmdGO.isEnabled());
    EXPECT_TRUE(window.cmdCLOSE.isEnabled());
    EXPECT_TRUE(window.open.isEnabled());
    EXPECT_EQ(state.EndFlag, "");
    EXPECT_TRUE(window.acceptsFileDrops());
    EXPECT_TRUE(window.lblFileName.caption().isEmpty());
    EXPECT_TRUE(window.lblFileSize.caption().isEmpty());
    EXPECT_EQ(window.pnlExec.floodPercent(), 0.0);
    EXPECT_TRUE(window.OptSerch(0).Value());
    EXPECT_FALSE(window.OptSerch(1).Value());
    // The expected path is worked out from the directory of the running program, which here is the
    // test program, so it cannot be written as a fixed text.
    EXPECT_EQ(window.helpFilePath(),
              mainwindow::helpFilePathFor(QApplication::applicationDirPath().toStdString()));
}

TEST_F(StartUp, ControlsSitWhereTheLayoutPutsThem) {
    EXPECT_EQ(window.clientWidth(), 3480);
    EXPECT_EQ(window.clientHeight(), 3180);
    // The outer size is the client size plus the frame, and the height also takes in the menu bar.
    // The 3180 of the client area therefore begins below the menu.
    EXPECT_EQ(window.Width(), 3480 + platform::kFrameWidthTwips);
    EXPECT_EQ(window.Height(), 3180 + platform::kFrameHeightTwips + platform::kMenuBarHeightTwips);
    EXPECT_EQ(window.Left(), 1065);
    EXPECT_EQ(window.Top(), 1695);

    struct Case {
        const char* name;
        QWidget* control;
        // In twips and relative to the control's parent, so the two option buttons are measured
        // from Frame1 and the others from the window's client area.
        int left, top, width, height;
        // Rows that leave both caption and expected empty check the position only; the others read
        // the caption when the table is built.
        QString caption;
        QString expected;
    };
    const Case cases[] = {
        {"lblFileName", &window.lblFileName, 120, 60, 3255, 675, {}, {}},
        {"lblFileSize", &window.lblFileSize, 120, 780, 3255, 255, {}, {}},
        {"pnlExec", &window.pnlExec, 60, 1080, 3375, 375, {}, {}},
        {"Frame1", &window.Frame1, 60, 1500, 3375, 675, window.Frame1.caption(), "ｻｰﾁ方式"},
        {"OptSerch(0)", &window.OptSerch(0), 180, 300, 1575, 255, window.OptSerch(0).caption(), "FileHeader"},
        {"OptSerch(1)", &window.OptSerch(1), 1860, 300, 1455, 255, window.OptSerch(1).caption(),
         "InfoHearder"},
        {"pnlMESG", &window.pnlMESG, 60, 2220, 3375, 435, {}, {}},
        {"cmdGO", &window.cmdGO, 60, 2700, 1635, 435, window.cmdGO.caption(), "&Start"},
        {"cmdCLOSE", &window.cmdCLOSE, 1800, 2700, 1635, 435, window.cmdCLOSE.caption(), "&Close"},
    };
    for (const Case& c : cases) {
        // Left, top, width and height are each converted on their own. Converting the right and
        // bottom edges instead could differ by a pixel through rounding.
        const QRect expected(platform::toPixels(c.left), platform::toPixels(c.top),
                             platform::toPixels(c.width), platform::toPixels(c.height));
        EXPECT_EQ(c.control->geometry(), expected) << c.name;
        EXPECT_EQ(c.caption, c.expected) << c.name;
    }
    // geometry() is relative to the parent, so the rectangles above would also match under another
    // parent, with the buttons drawn somewhere else. These two checks settle that.
    EXPECT_EQ(window.OptSerch(0).parentWidget(), &window.Frame1);
    EXPECT_EQ(window.OptSerch(1).parentWidget(), &window.Frame1);
}

TEST_F(StartUp, MenusCarryTheirCaptionsInOrder) {
    struct Case {
        platform::Menu* title;
        QString caption;
        std::vector<QString> items;
    };
    const Case cases[] = {
        {&window.file, "ﾌｧｲﾙ(&F)...", {"開く(&O)", "検索を中止(&S)", "-", "閉じる(&C)"}},
        {&window.option,
         "ｵﾌﾟｼｮﾝ(&O)...",
         {"ファイルヘッダで検索する(&F)", "インフォメーションヘッダで検索する(&I)", "-",
          "ヘッダを検証する(&V)", "一覧で表示する(&L)", "縦横比を保って表示する(&K)"}},
        {&window.help, "ﾍﾙﾌﾟ(&H)...", {"目次(&M)", "ヘルプの使い方(&H)", "-", "Imsiftについて(&A)"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.title->caption(), c.caption);
        std::vector<QString> items;
        for (QAction* action : c.title->popup()->actions()) {
            // Separators become "-", so their places are compared along with the texts. The texts
            // keep their "&", which ties the access keys to this table as well.
            items.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        EXPECT_EQ(items, c.items) << c.caption.toStdString();
    }
}

TEST_F(StartUp, MethodMenusSelectTheOptionButtonsAndMarkTheChosenMethod) {
    showWindow();
    EXPECT_TRUE(window.mode_file.isChecked());
    EXPECT_FALSE(window.mode_info.isChecked());
    // Button and menu mark are checked on both sides after each switch, because choosing one
    // method must also release the other.
    window.mode_info.action()->trigger();
    EXPECT_TRUE(window.OptSerch(1).Value());
    EXPECT_FALSE(window.OptSerch(0).Value());
    EXPECT_TRUE(window.mode_info.isChecked());
    EXPECT_FALSE(window.mode_file.isChecked());
    // The way back needs its own trigger: the file method was chosen at the start, which does not
    // show that its menu item works.
    window.mode_file.action()->trigger();
    EXPECT_TRUE(window.OptSerch(0).Value());
    EXPECT_FALSE(window.OptSerch(1).Value());
    // The mark follows the option buttons however they are chosen.
    QTest::mouseClick(&window.OptSerch(1), Qt::LeftButton);
    EXPECT_TRUE(window.mode_info.isChecked());
    EXPECT_FALSE(window.mode_file.isChecked());
}

TEST_F(StartUp, HelpItemsCallTheHelpEngineAndAboutRunsItsHook) {
    int aboutShown = 0;
    // Counts the calls in place of opening a window. It holds aboutShown by reference, so it must
    // not be called once this test body has ended.
    desktop.showAbout = [&](const platform::Form&) { ++aboutShown; };
    showWindow();
    window.mokuji.action()->trigger();
    window.helponhelp.action()->trigger();
    window.about.action()->trigger();
    // Three items were triggered but two calls are expected, so About must not reach the help
    // engine. The order of the calls is that of the triggers.
    ASSERT_EQ(helpCalls.size(), 2u);
    EXPECT_EQ(helpCalls[0].command, platform::HELP_CONTENTS);
    EXPECT_EQ(helpCalls[1].command, platform::HELP_HELPONHELP);
    for (const platform::HelpCall& call : helpCalls) {
        EXPECT_EQ(call.hWnd, window.hWnd());
        EXPECT_EQ(call.helpFile, window.helpFilePath());
        EXPECT_EQ(call.data, 0u);
    }
    EXPECT_EQ(aboutShown, 1);
    // Comes after the checks, so that this further call to the help engine cannot disturb the
    // expected count of two.
    platform::WinHelpA(window.hWnd(), window.helpFilePath().c_str(), platform::HELP_QUIT, 0);
}

}  // namespace
}  // namespace mainwindowtest
