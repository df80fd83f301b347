// The gallery's status line in a narrow window: a long text is shortened with "…" (the source's path
// first, the reason after it kept whole), and the count beside it keeps all of its text.
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include "tests/gallery/gallery_fixture.h"

namespace gallerytest {
namespace {

TEST_F(GalleryTest, ALongStatusIsShortenedWithAnEllipsisAndTheCountStaysWhole) {
    const std::string longName = std::string(120, 'n') + ".exe";
    chooseSource(longName, mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    gallery.resize(900, gallery.height());
    const QString source = QString::fromStdString(sourcePath);
    struct Case {
        QString text;
        QString keptEnd;
    };
    const Case cases[] = {
        {QStringLiteral("ファイルを読み込めません: ") + source + QStringLiteral(" (入出力エラーです)"),
         QStringLiteral(" (入出力エラーです)")},
        {QStringLiteral("保存しました: ") + QString(200, u'画') + QStringLiteral(" 4 件"),
         QStringLiteral(" 4 件")},
    };
    const auto* status = gallery.findChild<QLabel*>(QStringLiteral("status"));
    const auto* count = gallery.findChild<QLabel*>(QStringLiteral("count"));
    ASSERT_NE(status, nullptr);
    ASSERT_NE(count, nullptr);
    for (const Case& c : cases) {
        gallery.showStatus(c.text);
        QApplication::processEvents();
        EXPECT_EQ(gallery.statusText(), c.text);
        EXPECT_EQ(status->toolTip(), c.text);
        const QString shown = gallery.shownStatusText();
        EXPECT_NE(shown, c.text);
        EXPECT_TRUE(shown.contains(u'\u2026')) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.keptEnd)) << shown.toStdString();
        EXPECT_LE(QFontMetrics(status->font()).horizontalAdvance(shown), status->contentsRect().width());
        // The count is not pushed out or cut.
        EXPECT_GE(count->width(), QFontMetrics(count->font()).horizontalAdvance(gallery.countText()));
        EXPECT_TRUE(count->isVisible());
    }
    // Room again, the whole text shows.
    gallery.resize(1600, gallery.height());
    QApplication::processEvents();
    gallery.showStatus(QStringLiteral("処理が終了しました"));
    EXPECT_EQ(gallery.shownStatusText(), QStringLiteral("処理が終了しました"));
}

}  // namespace
}  // namespace gallerytest
