// Common dialog: filter parsing and case-insensitive matching (in the real Qt dialog too), FileName kept
// between uses, cancel raising DialogCancelled only when CancelError is set.
#include "platform/gui/common_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <vector>

#include "platform/gui/form.h"

namespace platform {
namespace {

// Checks the common dialog from two sides. The Qt dialog that buildDialog makes from a request is
// inspected directly, while the control's handling of answers runs with a chooser function in
// place of the window. There setAction does the asking: the properties set before it travel in the
// request, and the answer is stored for FileName and FileNames, or is an empty optional for a
// cancel. The filter tests work below both, on parseFilter and filterAccepts alone. In a filter
// string, texts and patterns alternate between bars, so the one here makes two entries.
const QString kOpenFilter = QStringLiteral("Execute file(*.EXE)|*.EXE|All Files(*.*)|*.*");

// A chooser answering from a script and recording each request, for the dialogs it serves.
struct ScriptedChooser {
    explicit ScriptedChooser(std::vector<std::optional<QString>> answers) : m_answers(std::move(answers)) {}
    void serve(CommonDialog& dialog) {
        // The function keeps a pointer to this object, so the chooser must stay in place and
        // outlive the dialog's last setAction. The tests declare it before the dialog for that
        // reason.
        dialog.setChooser([this](const DialogRequest& request) {
            requests.push_back(request);
            // One answer is used up per request, first to last, so a test must script at least as
            // many as it makes calls to setAction.
            std::optional<QString> answer = m_answers.front();
            m_answers.erase(m_answers.begin());
            return answer;
        });
    }
    // Copies in the order of asking, so properties changed later do not alter what was recorded.
    std::vector<DialogRequest> requests;

  private:
    std::vector<std::optional<QString>> m_answers;
};

TEST(DialogFilter, ParsesTextPatternPairs) {
    const std::vector<FileFilter> entries = parseFilter(kOpenFilter);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, QStringLiteral("Execute file(*.EXE)"));
    // The pattern keeps its capitals; ignoring case is left to the matching.
    EXPECT_EQ(entries[0].patterns, QStringList{QStringLiteral("*.EXE")});
    EXPECT_EQ(entries[1].patterns, QStringList{QStringLiteral("*.*")});
    // A semicolon parts patterns within one entry, so this single pair gives two.
    EXPECT_EQ(parseFilter(QStringLiteral("Pictures|*.BMP;*.DIB"))[0].patterns.size(), 2);
}

TEST(DialogFilter, MatchesIgnoringCase) {
    struct Case {
        const char* patterns;
        const char* name;
        bool accepted;
    };
    // The pattern must fit the whole name, so app.exe.txt is refused although it contains .exe.
    // "*.*" takes every file, even README, which has no dot and would fail if the pattern were
    // read literally.
    for (const Case& c :
         {Case{"*.EXE", "app.exe", true}, Case{"*.EXE", "APP.EXE", true}, Case{"*.EXE", "app.exe.txt", false},
          Case{"*.BMP", "VIEW.EXE BMP01.bmp", true}, Case{"*.*", "README", true}, Case{"*.*", "a.b", true},
          Case{"*.BMP;*.DIB", "x.dib", true}, Case{"*.BMP", "x.png", false}}) {
        // The "t|" stands in for the entry's text, so that the patterns under test land in the
        // first entry.
        const FileFilter filter = parseFilter(QStringLiteral("t|") + QString::fromLatin1(c.patterns))[0];
        EXPECT_EQ(filterAccepts(filter, QString::fromUtf8(c.name)), c.accepted)
            << c.patterns << " " << c.name;
    }
}

TEST(CommonDialog, RealDialogListsLowerCaseFilesForUpperCasePattern) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"app.exe", "notes.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    DialogRequest request;
    request.filter = kOpenFilter;
    // The full path also picks the folder in which the dialog opens.
    request.fileName = dir.filePath(QStringLiteral("app.exe"));
    std::unique_ptr<QFileDialog> dialog = CommonDialog::buildDialog(request, nullptr);
    // The widgets looked up by name below exist only in Qt's own dialog, not in the system's.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);  // a missing name is the program's to report
    dialog->show();
    // An object name Qt gives inside its dialog, as are fileTypeCombo here and treeView in the
    // next test.
    auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    QAbstractItemModel* model = list->model();
    const QModelIndex root = list->rootIndex();
    // Reads the model anew at each call, because its rows arrive while the dialog is open.
    auto names = [&] {
        QStringList shown;
        for (int row = 0; row < model->rowCount(root); ++row)
            shown << model->index(row, 0, root).data().toString();
        return shown;
    };
    // The file model reads the folder in the background, so this runs the event loop until the
    // name appears. Only then does the absence of notes.txt below mean anything, since an empty
    // list would lack it too.
    QTRY_VERIFY(names().contains(QStringLiteral("app.exe")));
    EXPECT_FALSE(names().contains(QStringLiteral("notes.txt")));
    // The filter's own text, not that text with its pattern shown again.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->itemText(0), QStringLiteral("Execute file(*.EXE)"));
    EXPECT_EQ(types->itemText(1), QStringLiteral("All Files(*.*)"));
    dialog->hide();
}

TEST(CommonDialog, OpensCentredOnItsWindowWithEveryColumnReadable) {
    Form owner;
    owner.setClientSize(3480, 3180);
    owner.setLeft(4200);
    owner.setTop(3000);
    owner.Show();
    // Frame sizes and positions can be relied on only once the window is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    DialogRequest request;
    request.action = DialogAction::Open;
    request.filter = kOpenFilter;
    request.fileName = QDir::homePath() + QStringLiteral("/tool.exe");
    // Declared after the form, so it is destroyed before the window it was opened for.
    std::unique_ptr<QFileDialog> dialog = CommonDialog::buildDialog(request, &owner);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // The part of the screen left free by panels and docks.
    const QRect room = owner.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(dialog->frameGeometry())) << "on the screen";
    // Centred on the owner, or as near as the screen's edge lets it be.
    const QPoint centre = owner.frameGeometry().center();
    const QRect box = dialog->frameGeometry();
    // A box that touches an edge was held back by it and cannot be centred, so each direction is
    // checked only when there is room on both sides.
    if (box.left() > room.left() && box.right() < room.right()) {
        // Two pixels leave room for the rounding of halves in either centre.
        EXPECT_LE(std::abs(box.center().x() - centre.x()), 2);
    }
    if (box.top() > room.top() && box.bottom() < room.bottom()) {
        EXPECT_LE(std::abs(box.center().y() - centre.y()), 2);
    }
    // On a screen narrower than 700 the screen's own width is the bound, so 640 would do on one of
    // 640.
    EXPECT_GE(dialog->width(), std::min(700, room.width()));
    EXPECT_EQ(dialog->viewMode(), QFileDialog::Detail);
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    QHeaderView* header = tree->header();
    int total = 0;
    for (int section = 0; section < header->count(); ++section) {
        // A hidden section has a size of 0 and would fail the comparison with its hint.
        if (header->isSectionHidden(section)) continue;
        total += header->sectionSize(section);
        EXPECT_GE(header->sectionSize(section), header->sectionSizeHint(section) - 1)
            << "column " << section << " is cut off";
    }
    EXPECT_LE(total, tree->viewport()->width()) << "every column fits in the view";
    EXPECT_GT(header->sectionSize(0), tree->viewport()->width() / 3) << "the name has the room";
    owner.Unload();
}

TEST(CommonDialog, SaveAsAsksBeforeOverwritingOnlyWithTheFlag) {
    DialogRequest request;
    request.action = DialogAction::SaveAs;
    request.flags = kFlagOverwritePrompt;
    // Qt's option is the reverse of the flag: it is on when no question is asked. Each check
    // builds a new dialog, since the flags are read while building.
    EXPECT_FALSE(CommonDialog::buildDialog(request, nullptr)->testOption(QFileDialog::DontConfirmOverwrite));
    request.flags = 0;
    EXPECT_TRUE(CommonDialog::buildDialog(request, nullptr)->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(CommonDialog::buildDialog(request, nullptr)->acceptMode(), QFileDialog::AcceptSave);
}

TEST(CommonDialog, OpenTakesSeveralExistingFilesOnlyWithTheFlag) {
    DialogRequest request;
    request.action = DialogAction::Open;
    EXPECT_EQ(CommonDialog::buildDialog(request, nullptr)->fileMode(), QFileDialog::AnyFile);
    request.flags = kFlagAllowMultiSelect;
    EXPECT_EQ(CommonDialog::buildDialog(request, nullptr)->fileMode(), QFileDialog::ExistingFiles);

    CommonDialog dialog;
    // Several names come back as one string with a line break between them.
    dialog.setChooser(
        [](const DialogRequest&) { return std::optional<QString>(QStringLiteral("/a/one\n/b/two")); });
    dialog.setFlags(kFlagAllowMultiSelect);
    // The chooser is run within this call, so the names can be read straight after it.
    dialog.setAction(DialogAction::Open);
    EXPECT_EQ(dialog.FileNames(), (QStringList{QStringLiteral("/a/one"), QStringLiteral("/b/two")}));
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/a/one"));
    // Without the flag the answer is one name, whatever it holds.
    dialog.setFlags(0);
    // A line break is a legal character in a Unix file name, so it is split on only when several
    // files were allowed.
    dialog.setAction(DialogAction::Open);
    EXPECT_EQ(dialog.FileNames(), QStringList{QStringLiteral("/a/one\n/b/two")});
}

TEST(CommonDialog, AFolderChoiceListsFoldersOnlyStartingAtTheFolderGiven) {
    DialogRequest request;
    request.action = DialogAction::Folder;
    request.fileName = QDir::tempPath();
    const std::unique_ptr<QFileDialog> dialog = CommonDialog::buildDialog(request, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    // Compared in canonical form, since the temporary folder may itself be reached through a link.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
}

TEST(CommonDialog, AFolderChoiceTakesAFolderThatIsNotThereYet) {
    QTemporaryDir dir;
    const QString wanted = dir.filePath(QStringLiteral("new pictures"));
    DialogRequest request;
    request.action = DialogAction::Folder;
    request.fileName = dir.path();
    const std::unique_ptr<QFileDialog> dialog = CommonDialog::buildDialog(request, nullptr);
    dialog->show();
    dialog->selectFile(wanted);
    // accept is protected in QFileDialog, so it is called by name through the meta-object. Qt's
    // own version, when choosing a folder, warns about a missing one and stays open, so the
    // accepted result shows that buildDialog's dialog behaves differently.
    QMetaObject::invokeMethod(dialog.get(), "accept");
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << "the window offers to make it";
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    EXPECT_EQ(dialog->selectedFiles().front(), wanted);
    // Accepting gives back only the name; the folder is still not made.
    EXPECT_FALSE(QFileInfo::exists(wanted));
}

TEST(CommonDialog, FileNameIsKeptAndTheNextUseStartsAtIt) {
    ScriptedChooser chooser({QStringLiteral("/data/first.exe"), QStringLiteral("/data/second.exe")});
    CommonDialog CMDialog1;
    chooser.serve(CMDialog1);
    CMDialog1.setFlags(kFlagHideReadOnly);
    CMDialog1.setFilter(kOpenFilter);
    CMDialog1.setCancelError(true);
    CMDialog1.setDialogTitle(QStringLiteral("実行形式ファイルを開く"));
    CMDialog1.setAction(DialogAction::Open);
    EXPECT_EQ(CMDialog1.FileName(), QStringLiteral("/data/first.exe"));
    CMDialog1.setAction(DialogAction::Open);

    ASSERT_EQ(chooser.requests.size(), 2u);
    // No name was set before the first use, so its request starts empty; the second starts at the
    // first answer.
    EXPECT_EQ(chooser.requests[0].fileName, QString());
    EXPECT_EQ(chooser.requests[1].fileName, QStringLiteral("/data/first.exe"));
    // Title, filter, flags and action were set before the first use only or repeated, and must
    // reach the second request unchanged.
    EXPECT_EQ(chooser.requests[1].title, QStringLiteral("実行形式ファイルを開く"));
    EXPECT_EQ(chooser.requests[1].filter, kOpenFilter);
    EXPECT_EQ(chooser.requests[1].flags, kFlagHideReadOnly);
    EXPECT_EQ(chooser.requests[1].action, DialogAction::Open);
}

TEST(CommonDialog, CancelThrowsOnlyWithCancelErrorAndKeepsFileName) {
    // An empty optional is how a chooser reports a cancel; there is one for each of the two calls.
    ScriptedChooser chooser({std::nullopt, std::nullopt});
    CommonDialog dialog;
    chooser.serve(dialog);
    dialog.setFileName(QStringLiteral("/x/VIEW.EXE BMP01.bmp"));
    dialog.setCancelError(true);
    EXPECT_THROW(dialog.setAction(DialogAction::SaveAs), DialogCancelled);
    dialog.setCancelError(false);
    // Without the exception a cancel leaves no sign: the call returns and FileName still gives the
    // earlier name.
    EXPECT_NO_THROW(dialog.setAction(DialogAction::SaveAs));
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/x/VIEW.EXE BMP01.bmp"));
}

}  // namespace
}  // namespace platform
