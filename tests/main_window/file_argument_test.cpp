// Start-up with the program's FILE argument: the file is chosen through SelectSource once the window
// shows, so a good file is taken as Open takes it and one that cannot be read is refused with Open's
// message while the window stays usable.

#include "tests/main_window/window_fixture.h"

namespace mainwindowtest {
namespace {

using FileArgument = WindowTest;

TEST_F(FileArgument, AGoodFileIsChosenOnceTheWindowShows) {
    const std::string path = makeFile("program.exe", samples::filler(1234567));
    window.setStartupSource(path);
    showWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(state.SourcePath, path);
    EXPECT_EQ(window.lblFileName.caption(), QString::fromStdString(path));
    EXPECT_EQ(window.lblFileSize.caption(), "(1,234,567Bytes)");
    EXPECT_TRUE(window.cmdGO.isEnabled());
    EXPECT_EQ(messages(), (std::vector<QString>{"ファイルを開いてください", "ファイルを確認してください"}));
}

TEST_F(FileArgument, AFileThatCannotBeReadIsRefusedAndTheWindowStaysUsable) {
    for (const RefusedSource& c : refusedSources()) {
        engine::SearchState freshState;
        frmImsift fresh(freshState, desktop.services());
        fresh.setDropLoop(DropLoop::Manual);
        fresh.setStartupSource(c.path);
        fresh.Show();
        EXPECT_TRUE(fresh.isVisible()) << c.path;
        const QString message = fresh.pnlMESG.caption();
        EXPECT_TRUE(message.startsWith("ファイルを開けません: " + QString::fromStdString(c.path)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromStdString(c.why))) << message.toStdString();
        EXPECT_TRUE(freshState.SourcePath.empty()) << c.path;
        EXPECT_FALSE(fresh.cmdGO.isEnabled()) << c.path;
        // Usable: Open is offered and a good file is still taken.
        EXPECT_TRUE(fresh.open.isEnabled()) << c.path;
        EXPECT_TRUE(fresh.SelectSource(makeFile("good.exe", samples::filler(64)))) << c.path;
        EXPECT_TRUE(fresh.cmdGO.isEnabled()) << c.path;
        fresh.Unload();
    }
}

}  // namespace
}  // namespace mainwindowtest
