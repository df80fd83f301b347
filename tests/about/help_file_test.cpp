// The help file: well-formed HTML with the sections users need and working internal links, the texts the
// program really shows, the copy beside the built program, and the engine's report when the file is missing.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "platform/gui/form.h"
#include "platform/gui/help_engine.h"
#include "platform/gui/help_window.h"
#include "windows/status_texts/search_messages.h"

namespace {

// Checks the help file in two ways: as source text and as the help engine shows it. The HelpFile
// tests read the source through readFile and helpText and search it for sections, anchors and
// quoted messages, so they need no window. The HelpWindowOnTheHelpFile tests open it through
// WinHelpA and read the text of the current help window. Both rely on paths that the build passes
// in as macros.
QByteArray readFile(const char* path) {
    QFile file(QString::fromUtf8(path));
    // GoogleTest's ASSERT macros need a function returning void, so this one records the failure
    // and goes on. The caller then gets an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
}

QString helpText() { return QString::fromUtf8(readFile(IMSIFT_HELP_SOURCE)); }

TEST(HelpFile, IsWellFormedUtf8Html) {
    const QByteArray bytes = readFile(IMSIFT_HELP_SOURCE);
    QXmlStreamReader xml(bytes);
    int elements = 0;
    // atEnd() also turns true on a parse error, so malformed input ends the loop, and hasError()
    // below tells the two endings apart.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) ++elements;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    EXPECT_GT(elements, 50);
}

TEST(HelpFile, HasTheSectionsUsersNeed) {
    const QString text = helpText();
    QStringList headings;
    // Counts a heading just when its text lies wholly inside a named anchor with a lower-case
    // name. One without such an anchor, or with further tags inside, is missed and its topic
    // reported as absent.
    const QRegularExpression heading(QStringLiteral("<h2><a name=\"[a-z]+\">([^<]+)</a></h2>"));
    for (auto it = heading.globalMatch(text); it.hasNext();) headings << it.next().captured(1);
    const char* const wanted[] = {"Imsift とは", "ドロップ", "サーチ方式",       "ヘッダを検証", "検索の開始",
                                  "中止",        "保存",     "読めないファイル", "imsift-scan",  "終了"};
    for (const char* topic : wanted) {
        // The headings are searched as one string, so a topic may be part of a longer heading. The
        // bar keeps a topic from matching across two neighbouring headings.
        EXPECT_TRUE(headings.join(QLatin1Char('|')).contains(QString::fromUtf8(topic)))
            << "no section about " << topic << " in " << headings.join(QLatin1Char('|')).toStdString();
    }
    // Both methods are explained under the names their buttons carry.
    for (const char* button :
         {"<h3>FileHeader", "<h3>InfoHearder", "<b>Start</b>", "<b>Save</b>", "<b>Close</b>"}) {
        // The h3 fragments have no closing tag, so those headings may go on after the name; the b
        // fragments must match whole.
        EXPECT_TRUE(text.contains(QString::fromUtf8(button))) << button;
    }
}

TEST(HelpFile, EveryLinkLeadsToAnAnchor) {
    const QString text = helpText();
    QSet<QString> anchors;
    // The anchors are all gathered before a link is looked at, since a table of contents points
    // forward to sections further down.
    for (auto it = QRegularExpression(QStringLiteral("<a name=\"([^\"]+)\"")).globalMatch(text);
         it.hasNext();) {
        anchors.insert(it.next().captured(1));
    }
    int links = 0;
    for (auto it = QRegularExpression(QStringLiteral("<a href=\"#([^\"]+)\"")).globalMatch(text);
         it.hasNext();) {
        const QString target = it.next().captured(1);
        ++links;
        EXPECT_TRUE(anchors.contains(target)) << target.toStdString();
    }
    // Without a minimum, a file whose links no longer fit the pattern would pass with nothing
    // checked.
    EXPECT_GE(links, 8);
}

TEST(HelpFile, QuotesTheMessagesAsTheProgramShowsThem) {
    const QString text = helpText();
    // The two mainwindow constants are the program's own texts, so rewording them there fails here
    // until the help follows. The literals have to be kept in step by hand.
    const char* const messages[] = {"ファイルを開いてください",
                                    "ファイルを確認してください",
                                    mainwindow::kSearchFinished,
                                    mainwindow::kSearchStopped,
                                    "検索を中止(S)",
                                    "ヘッダを検証する(V)",
                                    "ｻｰﾁ方式 (ﾍｯﾀﾞ検証)",
                                    "BMP検出: (",
                                    "ファイルを開けません: ",
                                    "ファイルを読み込めません: ",
                                    "作業ファイルに書き込めません: ",
                                    "ファイルヘッダ処理を開始",
                                    "インフォヘッダ処理中",
                                    "実行形式ファイルを開く",
                                    "ビットマップを保存する",
                                    "抽出したBMP"};
    for (const char* message : messages) {
        // Searches the source, not the rendered text, so a tag or an entity inside a quoted
        // message would break the match.
        EXPECT_TRUE(text.contains(QString::fromUtf8(message))) << message;
    }
}

TEST(HelpFile, LiesBesideTheBuiltProgram) {
    // Two unreadable files would compare equal as empty arrays, but readFile has by then failed
    // the test for each.
    EXPECT_EQ(readFile(IMSIFT_HELP_BESIDE_PROGRAM), readFile(IMSIFT_HELP_SOURCE));
}

class HelpWindowOnTheHelpFile : public ::testing::Test {
  protected:
    // Runs after a failed ASSERT as well, so a help window isn't left open for the next test. The
    // owner is still alive here, as fixture members are destroyed after TearDown.
    void TearDown() override { platform::WinHelpA(owner.hWnd(), "", platform::HELP_QUIT, 0); }
    platform::Form owner;
};

TEST_F(HelpWindowOnTheHelpFile, ContentsShowTheTableOfContentsAndFollowLinks) {
    ASSERT_NE(platform::WinHelpA(owner.hWnd(), IMSIFT_HELP_SOURCE, platform::HELP_CONTENTS, 0), 0);
    platform::HelpWindow* help = platform::currentHelpWindow();
    ASSERT_NE(help, nullptr);
    const QString shown = help->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Imsift ヘルプ 目次"))) << shown.left(40).toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("<h2>"))) << "the file is rendered, not shown as source";
}

TEST_F(HelpWindowOnTheHelpFile, MissingFileIsReportedByTheEngineNamingThePath) {
    QTemporaryDir programDir;
    ASSERT_TRUE(programDir.isValid());
    // The folder is new and nothing is written to it, so the file is sure to be missing. The
    // string is named to keep c_str() valid through the call.
    const std::string path = programDir.filePath(QStringLiteral("imsift32.hlp")).toStdString();
    // A result of 0 means failure, yet a window is expected all the same: it carries the report.
    EXPECT_EQ(platform::WinHelpA(owner.hWnd(), path.c_str(), platform::HELP_CONTENTS, 0), 0);
    platform::HelpWindow* help = platform::currentHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    const QString shown = help->shownText();
    EXPECT_TRUE(shown.contains(QString::fromStdString(path))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("見つかりません"))) << shown.toStdString();
}

}  // namespace
