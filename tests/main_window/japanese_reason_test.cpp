// The system's reasons inside the window's Japanese messages come in Japanese, from the C library's own
// translations, where they are installed; the command line's messages keep the English ones.
#include "platform/japanese_reason.h"

#include <cerrno>
#include <cstring>

#include "tests/main_window/window_fixture.h"

namespace mainwindowtest {
namespace {

using JapaneseReason = WindowTest;

TEST_F(JapaneseReason, ARefusedSourceSaysWhyInJapanese) {
    if (!platform::hasJapaneseSystemReasons()) {
        GTEST_SKIP() << "the C library's Japanese translations are not installed here (a ja_JP.UTF-8 locale "
                        "and libc-l10n); the reasons stay English";
    }
    showWindow();
    struct Case {
        std::string path;
        const char* reason;
    };
    std::vector<Case> cases = {
        {(folder.path() / "missing.exe").string(), "そのようなファイルやディレクトリはありません"},
        {folder.path().string(), "ディレクトリです"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(window.SelectSource(c.path));
        EXPECT_EQ(window.pnlMESG.caption(), QStringLiteral("ファイルを開けません: ") +
                                                QString::fromStdString(c.path) + " (" + c.reason + ")");
    }
    // Only the message's words change: the program's own English texts and the C locale stay as they were.
    EXPECT_STREQ(std::strerror(ENOENT), "No such file or directory");
}

}  // namespace
}  // namespace mainwindowtest
