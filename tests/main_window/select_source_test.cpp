// Choosing the source, through SelectSource itself and through File > Open: captions, the resets a new
// source brings, and sources that cannot be taken, which leave the previous selection whole.
#include <QAction>
#include <cerrno>

#include "platform/japanese_reason.h"
#include "tests/main_window/window_fixture.h"

namespace mainwindowtest {
namespace {

// What a selection consists of, to compare before and after a refused source.
struct Selection {
    std::string sourcePath;
    std::int64_t sourceLength;
    QString fileName;
    QString fileSize;
    bool startEnabled;
    double progress;
    std::int16_t saveCount;

    // Compares member by member, progress included, without tolerance: both sides read back the
    // same stored value, so any difference is a real change.
    bool operator==(const Selection&) const = default;
};

class ChoosingSource : public WindowTest {
  protected:
    // Each case starts with the window already shown, so no test body has to call showWindow()
    // before it selects.
    ChoosingSource() { showWindow(); }

    // Filled by position, so the order here must follow the fields of Selection. The caption of
    // pnlMESG is left out on purpose: a refused source replaces it with the reason while
    // everything listed here stays.
    Selection selection() const {
        return {state.SourcePath,
                state.SourceLength,
                window.lblFileName.caption(),
                window.lblFileSize.caption(),
                window.cmdGO.isEnabled(),
                window.pnlExec.floodPercent(),
                state.SaveCount};
    }
};

TEST_F(ChoosingSource, SelectSourceFillsTheCaptionsAndEnablesStart) {
    // Seven digits need two separators, so the caption below shows that grouping repeats: 1234567
    // becomes 1,234,567.
    const std::string path = makeFile("program.exe", samples::filler(1234567));
    EXPECT_TRUE(window.SelectSource(path));
    EXPECT_EQ(state.SourcePath, path);
    EXPECT_EQ(state.SourceLength, 1234567);
    EXPECT_EQ(window.lblFileName.caption(), QString::fromStdString(path));
    EXPECT_EQ(window.lblFileSize.caption(), "(1,234,567Bytes)");
    EXPECT_TRUE(window.cmdGO.isEnabled());
    EXPECT_EQ(window.pnlMESG.caption(), "ファイルを確認してください");
}

TEST_F(ChoosingSource, AnEmptyFileShowsNoDigits) {
    EXPECT_TRUE(window.SelectSource(makeFile("empty.bin", {})));
    // A length of zero drops the digit but keeps the brackets and the unit. The file still counts
    // as a source, so Start is enabled.
    EXPECT_EQ(window.lblFileSize.caption(), "(Bytes)");
    EXPECT_EQ(state.SourceLength, 0);
    EXPECT_TRUE(window.cmdGO.isEnabled());
}

TEST_F(ChoosingSource, ANewSourceResetsProgressSaveCountAndMessage) {
    ASSERT_TRUE(window.SelectSource(makeFile("first.exe", samples::filler(100))));
    // Progress, save count and message are moved away from their fresh values by hand, so the
    // values found at the end can only come from the second SelectSource.
    window.pnlExec.setFloodPercent(100.0);
    state.SaveCount = 3;
    window.showMessage(QStringLiteral("処理が終了しました"));
    ASSERT_TRUE(window.SelectSource(makeFile("second.exe", samples::filler(200))));
    EXPECT_EQ(window.pnlExec.floodPercent(), 0.0);
    EXPECT_EQ(state.SaveCount, 0);
    EXPECT_EQ(window.pnlMESG.caption(), "ファイルを確認してください");
}

TEST_F(ChoosingSource, ASourceThatCannotBeTakenLeavesTheSelectionWhole) {
    const std::string good = makeFile("good.exe", samples::filler(4321));
    std::vector<RefusedSource> cases = refusedSources();
    cases.push_back({"", platform::japaneseSystemReason(ENOENT)});

    for (const RefusedSource& c : cases) {
        // The good source is chosen anew for each case, so a case that changed something cannot
        // spoil the next one. Progress and save count are set after it because a successful
        // selection puts both back to 0; 42.5 and 2 then reveal a refusal that resets them.
        ASSERT_TRUE(window.SelectSource(good));
        window.pnlExec.setFloodPercent(42.5);
        state.SaveCount = 2;
        const Selection before = selection();
        EXPECT_FALSE(window.SelectSource(c.path)) << c.path;
        EXPECT_EQ(selection(), before) << c.path;
        const QString message = window.pnlMESG.caption();
        // The message is checked in three parts, opening words, path and reason, which leaves the
        // punctuation between them free.
        EXPECT_TRUE(message.startsWith("ファイルを開けません: ")) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromStdString(c.path))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromStdString(c.why))) << message.toStdString();
    }
}

TEST_F(ChoosingSource, BeforeAnySourceARefusedOneKeepsStartDisabled) {
    EXPECT_FALSE(window.SelectSource((folder.path() / "missing.exe").string()));
    EXPECT_FALSE(window.cmdGO.isEnabled());
    EXPECT_TRUE(state.SourcePath.empty());
    EXPECT_TRUE(window.lblFileName.caption().isEmpty());
}

TEST_F(ChoosingSource, OpenSetsUpTheDialogAndTakesTheChosenFile) {
    const std::string path = makeFile("tool.EXE", samples::filler(2048));
    // The answer has to be in place before the trigger: the checks follow without any waiting, so
    // dialog and selection are both over when trigger() returns.
    answerDialogs({QString::fromStdString(path)});
    window.open.action()->trigger();
    // An ASSERT, because dialogs[0] is read next and must exist.
    ASSERT_EQ(dialogs.size(), 1u);
    const platform::DialogRequest& request = dialogs[0];
    EXPECT_EQ(request.action, platform::DialogAction::Open);
    EXPECT_EQ(request.title, "実行形式ファイルを開く");
    // The two entries the window always had come first (more follow, see open_dialog_test.cpp).
    EXPECT_TRUE(request.filter.startsWith("Execute file(*.EXE)|*.EXE|All Files(*.*)|*.*|"));
    EXPECT_EQ(request.flags, platform::kFlagHideReadOnly);
    EXPECT_EQ(state.SourcePath, path);
    EXPECT_EQ(window.lblFileSize.caption(), "(2,048Bytes)");
}

TEST_F(ChoosingSource, OpenStartsAtTheNameChosenLastTime) {
    const std::string path = makeFile("tool.exe", samples::filler(16));
    // One answer for each trigger, in order: the first takes the file, the second cancels. Only
    // the request of the second dialog matters, as it must already carry the path taken by the
    // first.
    answerDialogs({QString::fromStdString(path), std::nullopt});
    window.open.action()->trigger();
    window.open.action()->trigger();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].fileName, QString::fromStdString(path));
}

TEST_F(ChoosingSource, CancellingOpenChangesNothing) {
    ASSERT_TRUE(window.SelectSource(makeFile("kept.exe", samples::filler(64))));
    // Differs from the 0 that a selection leaves, so a cancel that selected the same file again
    // would be noticed.
    window.pnlExec.setFloodPercent(30.0);
    const Selection before = selection();
    // Kept apart because Selection does not hold the message, and a cancel, unlike a refusal, must
    // not touch that either.
    const QString message = window.pnlMESG.caption();
    answerDialogs({std::nullopt});
    window.open.action()->trigger();
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(selection(), before);
    EXPECT_EQ(window.pnlMESG.caption(), message);
}

TEST_F(ChoosingSource, OpeningAMissingNameSaysSoAndKeepsTheSelection) {
    ASSERT_TRUE(window.SelectSource(makeFile("kept.exe", samples::filler(64))));
    const Selection before = selection();
    const std::string missing = (folder.path() / "typed-name.exe").string();
    // The dialog hands back a name with no file behind it, as if typed in, so the refusal has to
    // come from the selection that follows.
    answerDialogs({QString::fromStdString(missing)});
    window.open.action()->trigger();
    EXPECT_EQ(selection(), before);
    EXPECT_TRUE(
        window.pnlMESG.caption().startsWith("ファイルを開けません: " + QString::fromStdString(missing)));
}

}  // namespace
}  // namespace mainwindowtest
