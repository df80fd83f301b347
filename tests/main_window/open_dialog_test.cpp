// The Open dialog: the two entries the window always had stay first and the default, programs and
// libraries and icon files follow; it starts in the folder of the current source however that came,
// and remembers the folder and the filter entry between uses and runs, with the other options.
#include <QApplication>
#include <QFileDialog>
#include <QSettings>
#include <QTimer>
#include <filesystem>

#include "tests/main_window/window_fixture.h"
#include "windows/main/stored_options.h"

namespace mainwindowtest {
namespace {

class OpenDialog : public WindowTest {
  protected:
    std::unique_ptr<QSettings> settingsFile() const {
        return std::make_unique<QSettings>(QString::fromStdString((folder.path() / "imsift.conf").string()),
                                           QSettings::IniFormat);
    }
};

// Answers the next real file dialog once it shows: picks the filter entry `filterIndex` (from 1) and
// accepts `path` in it.
void answerTheRealDialog(const QString& path, int filterIndex) {
    QTimer::singleShot(0, [path, filterIndex] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(top);
            if (dialog == nullptr || !dialog->isVisible()) continue;
            dialog->selectNameFilter(dialog->nameFilters().at(filterIndex - 1));
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
            return;
        }
        ADD_FAILURE() << "no file dialog is shown";
    });
}

TEST_F(OpenDialog, OffersTheSpecifiedEntriesFirstAndByDefaultThenProgramsAndIcons) {
    showWindow();
    answerDialogs({std::nullopt});
    window.open_Click();
    ASSERT_EQ(dialogs.size(), 1u);
    std::vector<QString> texts;
    for (const platform::FileFilter& entry : platform::parseFilter(dialogs[0].filter))
        texts.push_back(entry.text);
    EXPECT_EQ(texts,
              (std::vector<QString>{"Execute file(*.EXE)", "All Files(*.*)",
                                    "プログラムとライブラリ (*.EXE;*.DLL;*.OCX;*.CPL;*.SCR;*.ICL;*.SYS)",
                                    "アイコンとカーソル (*.ICO;*.CUR;*.ANI)"}));
    EXPECT_EQ(dialogs[0].filterIndex, 1);
    const std::vector<platform::FileFilter> entries = platform::parseFilter(dialogs[0].filter);
    struct Case {
        const char* name;
        bool programs, icons;
    };
    for (const Case& c :
         {Case{"shell32.dll", true, false}, Case{"desk.CPL", true, false}, Case{"a.ocx", true, false},
          Case{"x.scr", true, false}, Case{"set.icl", true, false}, Case{"drv.sys", true, false},
          Case{"app.exe", true, false}, Case{"busy.ani", false, true}, Case{"arrow.cur", false, true},
          Case{"app.ico", false, true}}) {
        EXPECT_EQ(platform::filterAccepts(entries[2], c.name), c.programs) << c.name;
        EXPECT_EQ(platform::filterAccepts(entries[3], c.name), c.icons) << c.name;
    }
    // The real dialog shows the first entry.
    const std::unique_ptr<QFileDialog> dialog = platform::CommonDialog::buildDialog(dialogs[0], &window);
    EXPECT_EQ(dialog->selectedNameFilter(), texts[0]);
}

TEST_F(OpenDialog, StartsInTheFolderOfTheCurrentSourceHoweverItCame) {
    std::filesystem::create_directory(folder.path() / "programs");
    const std::string path = (folder.path() / "programs" / "tool.exe").string();
    writeFileAt(path, samples::filler(100));
    window.setStartupSource(path);
    showWindow();
    answerDialogs({std::nullopt});
    window.open_Click();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].fileName, QString::fromStdString(path));
    const std::unique_ptr<QFileDialog> dialog = platform::CommonDialog::buildDialog(dialogs[0], &window);
    EXPECT_EQ(dialog->directory().absolutePath(),
              QString::fromStdString((folder.path() / "programs").string()));
}

TEST_F(OpenDialog, RemembersItsFolderAndFilterBetweenUsesAndRuns) {
    std::filesystem::create_directory(folder.path() / "libraries");
    const std::string path = (folder.path() / "libraries" / "shell32.dll").string();
    writeFileAt(path, samples::filler(100));
    {
        // The real dialog, so the entry the user picks in it is what is kept.
        platform::WindowServices realDialogs = desktop.services();
        realDialogs.chooseFile = {};
        engine::SearchState firstState;
        frmImsift first(firstState, realDialogs);
        first.setDropLoop(DropLoop::Manual);
        first.useStoredOptions(settingsFile());
        first.Show();
        answerTheRealDialog(QString::fromStdString(path), 3);
        first.open_Click();
        ASSERT_EQ(firstState.SourcePath, path);
        EXPECT_EQ(first.CMDialog1.FilterIndex(), 3);
        // The next use in the same run shows the same entry.
        first.CMDialog1.setChooser([](const platform::DialogRequest& request) {
            EXPECT_EQ(request.filterIndex, 3);
            return std::optional<QString>();
        });
        first.open_Click();
        first.Unload();
    }
    // The next run, before any source: where the last Open was left, with its entry.
    window.useStoredOptions(settingsFile());
    showWindow();
    answerDialogs({std::nullopt});
    window.open_Click();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].filterIndex, 3);
    const std::unique_ptr<QFileDialog> dialog = platform::CommonDialog::buildDialog(dialogs[0], &window);
    EXPECT_EQ(dialog->directory().absolutePath(),
              QString::fromStdString((folder.path() / "libraries").string()));
    EXPECT_EQ(dialog->selectedNameFilter(), platform::parseFilter(dialogs[0].filter).at(2).text);
}

TEST_F(OpenDialog, AFirstRunWithoutStoredPlacesStartsAsItAlwaysHas) {
    window.useStoredOptions(settingsFile());
    showWindow();
    answerDialogs({std::nullopt});
    window.open_Click();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].fileName.isEmpty());
    EXPECT_EQ(dialogs[0].filterIndex, 1);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "imsift.conf")) << "a cancel keeps nothing";
}

}  // namespace
}  // namespace mainwindowtest
