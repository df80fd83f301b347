// What a screen reader learns of the main window through Qt's accessibility interfaces: a role and a
// name for every control, the status and the path as they change, the progress as a progress bar
// with its value.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QMenuBar>

#include "tests/main_window/window_fixture.h"

namespace mainwindowtest {
namespace {

// A missing interface is recorded as a failure without ending the test, because ASSERT_NE needs a
// void function and this one returns the pointer. The null is still returned, which is why the
// loop over the rows asserts on it again.
QAccessibleInterface* accessible(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(face, nullptr);
    return face;
}

class Accessibility : public WindowTest {
  protected:
    Accessibility() {
        // The window is shown before the file is chosen, so the status that the tests start from
        // is the one SelectSource leaves, not the start-up message.
        showWindow();
        path = makeFile("program.exe", samples::filler(1234567));
        EXPECT_TRUE(window.SelectSource(path));
    }
    std::string path;
};

TEST_F(Accessibility, EveryControlHasARoleAndAName) {
    struct Row {
        QWidget* control;
        QAccessible::Role role;
        QString name;
    };
    // The names rest on what the constructor did: 1234567 bytes become "(1,234,567Bytes)". The
    // buttons are named without the ampersand of their captions, so "&Start" is read as "Start".
    const Row rows[] = {
        {&window, QAccessible::Window, "Imsift"},
        {&window.lblFileName, QAccessible::StaticText, QString::fromStdString(path)},
        {&window.lblFileSize, QAccessible::StaticText, "(1,234,567Bytes)"},
        {&window.pnlExec, QAccessible::ProgressBar, "進行状況"},
        {&window.Frame1, QAccessible::Grouping, "ｻｰﾁ方式"},
        {&window.OptSerch(0), QAccessible::RadioButton, "FileHeader"},
        {&window.OptSerch(1), QAccessible::RadioButton, "InfoHearder"},
        {&window.pnlMESG, QAccessible::StatusBar, "ファイルを確認してください"},
        {&window.cmdGO, QAccessible::Button, "Start"},
        {&window.cmdCLOSE, QAccessible::Button, "Close"},
        {window.menuBar(), QAccessible::MenuBar, ""},
    };
    for (const Row& row : rows) {
        QAccessibleInterface* face = accessible(row.control);
        ASSERT_NE(face, nullptr) << row.name.toStdString();
        EXPECT_EQ(face->role(), row.role) << row.name.toStdString();
        // A row with an empty name is checked for its role alone.
        if (!row.name.isEmpty()) {
            EXPECT_EQ(face->text(QAccessible::Name), row.name);
        }
    }
    // The labels and the status say what they are beside what they show.
    EXPECT_EQ(accessible(&window.lblFileName)->text(QAccessible::Description), "検索するファイル");
    EXPECT_EQ(accessible(&window.lblFileSize)->text(QAccessible::Description), "ファイルのサイズ");
    EXPECT_EQ(accessible(&window.pnlMESG)->text(QAccessible::Description), "状態");
    // Every title and item of the menus is named by its caption.
    QAccessibleInterface* bar = accessible(window.menuBar());
    // The count is asserted first, since a bar without children would pass the loop below with
    // nothing checked.
    ASSERT_EQ(bar->childCount(), 3);
    for (int i = 0; i < bar->childCount(); ++i) {
        EXPECT_FALSE(bar->child(i)->text(QAccessible::Name).isEmpty()) << i;
    }
}

TEST_F(Accessibility, TheProgressIsAProgressBarWithItsValue) {
    QAccessibleInterface* face = accessible(&window.pnlExec);
    // The interface is fetched once and read again after the change, which shows that it follows
    // the control and is not a snapshot.
    QAccessibleValueInterface* value = face->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toDouble(), 0.0);
    EXPECT_EQ(value->maximumValue().toDouble(), 100.0);
    EXPECT_EQ(value->currentValue().toDouble(), 0.0);
    window.pnlExec.setFloodPercent(42.5);
    EXPECT_EQ(value->currentValue().toDouble(), 42.5);
    // The number keeps its fraction while the text gives whole percent: 42.5 reads as "42%".
    EXPECT_EQ(face->text(QAccessible::Value), "42%");
}

TEST_F(Accessibility, TheStatusAndThePathAreReadAsTheyChange) {
    window.showMessage(QStringLiteral("処理が終了しました"));
    EXPECT_EQ(accessible(&window.pnlMESG)->text(QAccessible::Name), "処理が終了しました");
    // Seven bytes replace the 1234567 of the constructor, so a size label still read from the old
    // file would show.
    const std::string other = makeFile("other.exe", samples::filler(7));
    ASSERT_TRUE(window.SelectSource(other));
    EXPECT_EQ(accessible(&window.lblFileName)->text(QAccessible::Name), QString::fromStdString(other));
    EXPECT_EQ(accessible(&window.lblFileSize)->text(QAccessible::Name), "(7Bytes)");
}

}  // namespace
}  // namespace mainwindowtest
