// Help engine: contents of an HTML help file, help on help, quit, and the report of a file it cannot show.
#include "platform/gui/help_engine.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "platform/gui/form.h"
#include "platform/gui/help_window.h"

namespace platform {
namespace {

// Sends commands through WinHelpA and then inspects the window it leaves behind with
// currentHelpWindow(). That window is state shared by the whole process and outlives the call that
// opened it, so the tests stay independent only because TearDown sends HELP_QUIT. Help files go
// into a temporary directory, and a form that is never shown lends its handle as the caller's
// window.
class HelpEngine : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { WinHelpA(nullptr, "", HELP_QUIT, 0); }
    // Returns the full path. The file is closed when the local QFile goes out of scope, so the
    // content is on disk before the engine reads it.
    std::string write(const char* name, const QByteArray& content) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName().toStdString();
    }

    QTemporaryDir dir;
    Form owner;
};

TEST_F(HelpEngine, ContentsShowsTheHtmlFileAndQuitClosesTheWindow) {
    const std::string path =
        write("imsift32.hlp", "<html><body><h1>目次</h1><p>検索の方法</p></body></html>");
    EXPECT_NE(WinHelpA(owner.hWnd(), path.c_str(), HELP_CONTENTS, 0), 0);
    HelpWindow* help = currentHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("ヘルプ"));
    EXPECT_TRUE(help->shownText().contains(QStringLiteral("検索の方法")));

    WinHelpA(owner.hWnd(), path.c_str(), HELP_CONTENTS, 0);
    EXPECT_EQ(currentHelpWindow(), help);  // one window, reused

    WinHelpA(owner.hWnd(), path.c_str(), HELP_QUIT, 0);
    EXPECT_EQ(currentHelpWindow(), nullptr);
}

TEST_F(HelpEngine, EscClosesTheHelpWindowFromItsText) {
    const std::string path = write("imsift32.hlp", "<html><body><p>目次</p></body></html>");
    EXPECT_NE(WinHelpA(owner.hWnd(), path.c_str(), HELP_CONTENTS, 0), 0);
    HelpWindow* help = currentHelpWindow();
    ASSERT_NE(help, nullptr);
    // The window is queried after the key press, so Esc must hide it and not delete it on the
    // spot.
    QTest::keyClick(help->browser(), Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
}

TEST_F(HelpEngine, QuitWithoutWindowDoesNothing) {
    // Quit reports success although the path does not exist: the command must not depend on the
    // file.
    EXPECT_NE(WinHelpA(owner.hWnd(), "/nowhere/imsift32.hlp", HELP_QUIT, 0), 0);
    EXPECT_EQ(currentHelpWindow(), nullptr);
}

TEST_F(HelpEngine, HelpOnHelpExplainsTheWindowInJapanese) {
    EXPECT_NE(WinHelpA(owner.hWnd(), "/nowhere/imsift32.hlp", HELP_HELPONHELP, 0), 0);
    ASSERT_NE(currentHelpWindow(), nullptr);
    EXPECT_TRUE(currentHelpWindow()->shownText().contains(QStringLiteral("戻る")));
}

TEST_F(HelpEngine, FileItCannotShowIsReportedWithPathAndReason) {
    struct Case {
        std::string path;
        const char* reason;
    };
    const std::string missing = dir.filePath(QStringLiteral("imsift32.hlp")).toStdString();
    // The explicit length is needed because the content holds a zero byte; without it the array
    // would end after three bytes.
    const std::string binary = write("old.hlp", QByteArray("?_\x03\0\xff\xfe", 6));
    const std::string folder = dir.path().toStdString();
    // The window stays open between cases, so each report must replace the previous one. The
    // folder's path is also the start of the other two paths, so in the last case the reason is
    // what proves the text is new.
    for (const Case& c : {Case{missing, "見つかりません"}, Case{binary, "形式"}, Case{folder, "フォルダ"}}) {
        EXPECT_EQ(WinHelpA(owner.hWnd(), c.path.c_str(), HELP_CONTENTS, 0), 0) << c.path;
        ASSERT_NE(currentHelpWindow(), nullptr);
        const QString shown = currentHelpWindow()->shownText();
        EXPECT_TRUE(shown.contains(QString::fromStdString(c.path))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.reason))) << shown.toStdString();
    }
}

}  // namespace
}  // namespace platform
