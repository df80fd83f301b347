// shortenPath as a table: the folders go from the middle first, then the name's middle, "…" last; and
// the label and the panel that use it, measured with their real fonts.
#include "platform/gui/path_ellipsis.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "platform/gui/form.h"
#include "platform/gui/label.h"
#include "platform/gui/panel_3d.h"
#include "platform/gui/wrapped_text.h"

namespace platform {
namespace {

TEST(ShortenPath, TakesFoldersFromTheMiddleBeforeTheName) {
    struct Case {
        const char* what;
        const char* path;
        qsizetype room;  // characters that fit
        const char16_t* expected;
    };
    const Case cases[] = {
        {"fits whole", "/tmp/x/work", 11, u"/tmp/x/work"},
        {"folders lose their middle", "/home/user/tools/view.exe", 20, u"/home…tools/view.exe"},
        {"down to the last slash", "/home/user/tools/view.exe", 10, u"…/view.exe"},
        {"a name too long keeps both ends, mostly its end", "/home/user/tools/view.exe", 7, u"/h….exe"},
        {"a name without folders", "very-long-name.exe", 10, u"ver…me.exe"},
        {"nothing fits", "/a/b", 0, u"…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString got = shortenPath(QString::fromUtf8(c.path), [&](const QString& text) {
            return text.size() <= c.room || text == QString(kEllipsis);
        });
        EXPECT_EQ(got, QString::fromUtf16(c.expected));
    }
}

// A path too long for any control: five folders of 40 letters and a Japanese file name.
QString longPath(const QString& name) {
    QString path;
    for (int i = 0; i < 5; ++i) path += u'/' + QString(40, QChar(u'a' + i));
    return path + u'/' + name;
}

TEST(LabelEllipsis, APathLabelKeepsTheFileNameAndFitsItsLines) {
    Form form;
    Label label(&form, QString(), 120, 60, 3255, 675);
    label.setEllipsis(LabelEllipsis::Path);
    const QString path = longPath(QStringLiteral("ファイル名の長いプログラム.exe"));
    label.setCaption(path);
    form.Show();
    const QString shown = label.shownText();
    EXPECT_NE(shown, path);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/ファイル名の長いプログラム.exe"))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/aaaa"))) << shown.toStdString();
    EXPECT_LE(wrappedTextHeight(shown, label.font(), label.width()), label.height());
    EXPECT_EQ(label.caption(), path);
    // A short path shows whole, and a label that is not for paths never shortens.
    label.setCaption(QStringLiteral("/tmp/x.exe"));
    EXPECT_EQ(label.shownText(), QStringLiteral("/tmp/x.exe"));
    label.setEllipsis(LabelEllipsis::None);
    label.setCaption(path);
    EXPECT_EQ(label.shownText(), path);
    form.Unload();
}

TEST(PanelCaption, ARefusalKeepsItsReasonWholeAndTheFullTextIsTheTooltip) {
    Form form;
    Panel3D panel(&form, PanelShows::Caption, 60, 2220, 3375, 435);
    form.Show();
    struct Case {
        const char* what;
        QString before;
        QString reason;
    };
    const Case cases[] = {
        {"a folder", QStringLiteral("ファイルを開けません: "), QStringLiteral(" (Is a directory)")},
        {"a full disk", QStringLiteral("作業ファイルに書き込めません: "),
         QStringLiteral(" (No space left on device)")},
        {"no reason", QStringLiteral("読み込み中にファイルが変更されました: "), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = longPath(QStringLiteral("libQt6Widgets.so.6"));
        const QString text = c.before + path + c.reason;
        panel.setCaption(text, TextSpan{c.before.size(), path.size()});
        const QString shown = panel.shownText();
        EXPECT_TRUE(shown.startsWith(c.before)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.reason)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(kEllipsis)) << shown.toStdString();
        EXPECT_EQ(panel.caption(), text);
        EXPECT_EQ(panel.toolTip(), text);
        // What is drawn fits the panel: on one line, or on two in a font no smaller than needed.
        const QRect inner = panel.contentsRect();
        if (panel.shownOnTwoLines()) {
            EXPECT_LE(wrappedTextHeight(shown, panel.shownFont(), inner.width()), inner.height());
            EXPECT_LT(panel.shownFont().pointSizeF(), panel.font().pointSizeF());
            EXPECT_GE(panel.shownFont().pointSizeF(), 6.0);
        } else {
            EXPECT_LE(QFontMetricsF(panel.shownFont()).horizontalAdvance(shown), inner.width());
        }
    }
    // A short caption shows whole on its one line.
    panel.setCaption(QStringLiteral("処理を中止しました"));
    EXPECT_EQ(panel.shownText(), QStringLiteral("処理を中止しました"));
    EXPECT_FALSE(panel.shownOnTwoLines());
    form.Unload();
}

}  // namespace
}  // namespace platform
