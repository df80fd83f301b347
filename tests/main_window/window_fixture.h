// A fresh main window for each case, shown without taking drops as they come, with services that record the
// end of the program, the help engine's calls and the open dialogs instead of carrying them out.
#pragma once

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "engine/search_state.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/help_engine.h"
#include "samples/bmp_maker.h"
#include "tests/support/search_end.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_desktop.h"
#include "windows/main/frm_imsift.h"

namespace mainwindowtest {

class WindowTest : public ::testing::Test {
  protected:
    WindowTest();
    ~WindowTest() override;

    // Shows the window (running its start-up) without taking drops as they come.
    void showWindow();
    // Runs the event loop until the search Start began has ended.
    void waitForSearch() { EXPECT_TRUE(testsupport::waitForSearchEnd(window)) << "the search did not end"; }
    // Writes a file of `bytes` into the test's folder and returns its path.
    std::string makeFile(const std::string& name, const samples::Bytes& bytes) const;
    // A source that cannot be taken, and the system's reason that its message must carry.
    struct RefusedSource {
        std::string path;
        std::string why;
    };
    // A missing name, a folder, and (where permissions hold) a file that may not be read, all made
    // in the test's folder.
    std::vector<RefusedSource> refusedSources() const;
    // Makes the next open dialogs answer with these names in turn (nullopt = cancel).
    void answerDialogs(std::vector<std::optional<QString>> answers);
    // Returns the messages pnlMESG was given since the case began (or since the last clear).
    std::vector<QString> messages() const;

    engine::SearchState state;
    testsupport::TestDesktop desktop;
    frmImsift window{state, desktop.services()};
    testsupport::TempFolder folder;
    std::vector<int> endStatuses;                  // one entry per End the window called
    std::vector<platform::HelpCall> helpCalls;     // every WinHelpA the window made
    std::vector<platform::DialogRequest> dialogs;  // every open dialog the window showed
    QSignalSpy shown{&window, &frmImsift::messageShown};

  private:
    std::vector<std::optional<QString>> m_answers;
};

// A small source: filler, one whole BMP file at `bmpAt` and one headerless DIB later on.
struct Fixture {
    samples::Bytes bytes;
    platform::Position bmpAt = 0;
    std::int32_t bmpSize = 0;
    platform::Position dibAt = 0;
    std::int32_t dibImageSize = 0;
};
Fixture makeFixture();

// Writes `bytes` to the file at the full path.
void writeFileAt(const std::string& path, const samples::Bytes& bytes);

}  // namespace mainwindowtest
