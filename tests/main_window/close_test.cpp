// Close, from the button, the menu and the window's frame: the help engine is told to quit, the work
// file is deleted, EndFlag reads "end" and the program ends with status 0.
#include <QAction>
#include <QTest>
#include <filesystem>

#include "engine/work_file.h"
#include "tests/main_window/window_fixture.h"

namespace mainwindowtest {
namespace {

struct CloseCase {
    const char* how;
    void (*close)(frmImsift& window);
};

class Closing : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Closing, EndsTheProgramAndDeletesTheWorkFile) {
    showWindow();
    engine::ClearWorkFile(state);
    ASSERT_FALSE(state.WorkPath.empty());
    writeFileAt(state.WorkPath, samples::makeBmpFile(2, 2, 24));
    ASSERT_TRUE(std::filesystem::exists(state.WorkPath));

    GetParam().close(window);

    EXPECT_EQ(endStatuses, std::vector<int>{0});
    EXPECT_EQ(state.EndFlag, "end");
    EXPECT_FALSE(std::filesystem::exists(state.WorkPath));
    ASSERT_EQ(helpCalls.size(), 1u);
    EXPECT_EQ(helpCalls[0].command, platform::HELP_QUIT);
    EXPECT_EQ(helpCalls[0].hWnd, window.hWnd());
    EXPECT_EQ(helpCalls[0].helpFile, window.helpFilePath());
    EXPECT_EQ(helpCalls[0].data, 0u);
    EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Every, Closing,
    ::testing::Values(CloseCase{"cmdCLOSE",
                                [](frmImsift& w) { QTest::mouseClick(&w.cmdCLOSE, Qt::LeftButton); }},
                      CloseCase{"menu close", [](frmImsift& w) { w.close_.action()->trigger(); }},
                      CloseCase{"frame", [](frmImsift& w) { w.close(); }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) {
        std::string name = info.param.how;
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        return name;
    });

}  // namespace
}  // namespace mainwindowtest
