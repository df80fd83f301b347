// Save from the viewer: the dialog's settings, the proposed names and SaveCount, the image written from
// the source, and failures that keep the old file, say why, and leave the viewer open for another try.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "platform/file_services.h"
#include "platform/gui/command_button.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/msg_box.h"
#include "tests/support/file_size_limit.h"
#include "tests/viewer/viewer_fixture.h"
#include "windows/viewer/frm_bmp.h"
#include "windows/viewer/save_image.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readAll;
using viewertest::ViewerFixture;

// Turns a path into the QString form the dialogs and messages use, by way of its raw bytes, so
// that expected and proposed names compare equal.
QString qpath(const fs::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.string())); }

// Counts the direct entries, files and folders alike, without descending. The folder must exist,
// or the iterator throws.
std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
}

// Replaces the desktop's file chooser and message box with hooks that record each call, so a test
// can press Save without a real dialog. A test sets answer to decide what the chooser returns,
// presses Save, and then reads requests, messages and the folder.
class SaveTest : public ::testing::Test, public ViewerFixture {
  protected:
    SaveTest() {
        setPicture(64, 48);
        // VIEW.EXE is never created here; its path serves for the proposed names. The folder
        // therefore starts empty, which the entry counts rely on.
        state.SourcePath = (folder.path() / "VIEW.EXE").string();
        desktop.chooseFile = [this](const platform::DialogRequest& r) {
            // Recorded before answer runs, so an answer can tell from requests.size() which try it
            // is serving.
            requests.push_back(r);
            return answer ? answer(r) : std::optional<QString>();
        };
        desktop.showMessage = [this](const platform::MsgBoxRequest& r) { messages.push_back(r); };
    }
    // The hooks capture this and use members that are destroyed before the base classes, so they
    // are removed first.
    ~SaveTest() override {
        desktop.chooseFile = {};
        desktop.showMessage = {};
    }

    // Presses Save on a viewer of the work file; tells whether the viewer is still open afterwards.
    bool pressSave() { return pressSave(*this); }
    // Takes the picture and state from another fixture but the desktop hooks from this one, so
    // requests and messages still arrive here. The viewer is a local: each call starts with a new
    // one, and whatever must last between saves has to live outside it.
    bool pressSave(ViewerFixture& on) {
        frmBMP viewer(on.state, on.image, on.source, desktop.viewerSetup());
        viewer.Show();
        QTest::mouseClick(viewer.cmdSAVE, Qt::LeftButton);
        return viewer.isLoaded();
    }

    // The chooser confirms whatever name is proposed.
    void confirmProposal() {
        answer = [](const platform::DialogRequest& r) { return std::optional<QString>(r.fileName); };
    }
    // The chooser picks `target` whatever is proposed.
    void choose(const fs::path& target) {
        // target is captured by value because the hook runs after choose has returned.
        answer = [target](const platform::DialogRequest&) { return std::optional<QString>(qpath(target)); };
    }

    std::function<std::optional<QString>(const platform::DialogRequest&)> answer;  // empty: cancel
    // In the order asked, cancelled requests included.
    std::vector<platform::DialogRequest> requests;
    std::vector<platform::MsgBoxRequest> messages;
};

// Builds its own viewer instead of calling pressSave, because CMDialog1 is examined after the
// click.
TEST_F(SaveTest, AsksWithTheSaveDialogsSettings) {
    confirmProposal();
    frmBMP viewer(state, image, source, desktop.viewerSetup());
    viewer.Show();
    QTest::mouseClick(viewer.cmdSAVE, Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, platform::DialogAction::SaveAs);
    EXPECT_EQ(requests[0].flags, 2);
    EXPECT_EQ(requests[0].filter, QStringLiteral("BitMap file(*.BMP)|*.BMP|All Files(*.*)|*.*"));
    EXPECT_EQ(requests[0].title, QStringLiteral("ビットマップを保存する"));
    EXPECT_TRUE(viewer.CMDialog1.CancelError());
}

// Each press uses a new viewer, so the running number has to come from state.SaveCount. The
// proposal is the count plus one, padded to two digits: 0 gives BMP01, and after that save 1 gives
// BMP02.
TEST_F(SaveTest, ProposesRunningNumbersAfterTheSourceAndClosesTheViewerOnSuccess) {
    confirmProposal();
    EXPECT_FALSE(pressSave());
    EXPECT_FALSE(pressSave());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].fileName, qpath(folder.path() / "VIEW.EXE BMP01.bmp"));
    EXPECT_EQ(requests[1].fileName, qpath(folder.path() / "VIEW.EXE BMP02.bmp"));
    EXPECT_EQ(state.SaveCount, 2);
    EXPECT_TRUE(fs::exists(folder.path() / "VIEW.EXE BMP01.bmp"));
    EXPECT_TRUE(fs::exists(folder.path() / "VIEW.EXE BMP02.bmp"));
    EXPECT_TRUE(messages.empty());
}

// answer is left empty, so the chooser cancels both times. The count moves on success alone, hence
// the second proposal is BMP01 again.
TEST_F(SaveTest, CancelIsSilentKeepsTheViewerOpenAndProposesTheSameNumberAgain) {
    EXPECT_TRUE(pressSave());
    EXPECT_EQ(state.SaveCount, 0);
    EXPECT_TRUE(pressSave());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].fileName, qpath(folder.path() / "VIEW.EXE BMP01.bmp"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(entriesIn(folder.path()), 0u);
}

TEST(ProposalFolder, TheSourcesFolderElseTheLastSavedToElsePicturesElseHome) {
    // Nothing has been saved in this session, so the choice of the last folder saved to drops out
    // here; the next test covers it.
    const viewer::SaveSession fresh;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Makes a check that accepts the listed folders and no others. The list is copied into the
    // returned lambda, which outlives the parameter.
    const auto only = [](std::vector<QString> writable) {
        return [writable](const QString& folder) {
            return std::find(writable.begin(), writable.end(), folder) != writable.end();
        };
    };
    EXPECT_EQ(
        viewer::proposalFolder(QStringLiteral("/tools"), fresh, only({QStringLiteral("/tools"), pictures})),
        QStringLiteral("/tools"));
    EXPECT_EQ(viewer::proposalFolder(QStringLiteral("/usr/lib"), fresh, only({pictures})), pictures);
    // No folder passes the check, yet home is still returned: it is the last resort and does not
    // have to pass.
    EXPECT_EQ(viewer::proposalFolder(QStringLiteral("/usr/lib"), fresh, only({})), QDir::homePath());
}

TEST_F(SaveTest, FromAFolderTheUserMayNotWriteTheSameNameIsProposedWhereItCanBeSaved) {
    // No one can make files in a folder that is not there, root included.
    state.SourcePath = (folder.path() / "gone" / "VIEW.EXE").string();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Worked out at run time, because the Pictures folder may be missing or closed to writing on
    // the machine that runs the test.
    const QString fallback =
        platform::canCreateFilesIn(QFile::encodeName(pictures).toStdString()) ? pictures : QDir::homePath();
    EXPECT_TRUE(pressSave());  // cancelled
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName, QDir(fallback).filePath(QStringLiteral("VIEW.EXE BMP01.bmp")));

    // Saved elsewhere, the next proposal is there, with the next number.
    const fs::path elsewhere = folder.path() / "kept";
    fs::create_directory(elsewhere);
    // The name picked differs from the proposal, but the save still counts, so the next proposal
    // is BMP02, in the folder just saved to.
    choose(elsewhere / "first.bmp");
    EXPECT_FALSE(pressSave());
    answer = {};
    EXPECT_TRUE(pressSave());
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].fileName, qpath(elsewhere / "VIEW.EXE BMP02.bmp"));
    EXPECT_TRUE(messages.empty());
}

// Two digits is a minimum, not a fixed width: 99 + 1 is written in full as 100.
TEST_F(SaveTest, TheHundredthSaveProposesThreeDigits) {
    state.SaveCount = 99;
    confirmProposal();
    EXPECT_FALSE(pressSave());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName, qpath(folder.path() / "VIEW.EXE BMP100.bmp"));
    EXPECT_EQ(state.SaveCount, 100);
}

TEST_F(SaveTest, TheCounterAtItsLimitRepeatsItsNumberRatherThanWrapping) {
    // The largest value of a signed 16-bit integer. Both the proposal and the count after a
    // successful save must stay here instead of reaching 32768.
    state.SaveCount = 32767;
    confirmProposal();
    EXPECT_FALSE(pressSave());
    EXPECT_EQ(requests[0].fileName, qpath(folder.path() / "VIEW.EXE BMP32767.bmp"));
    EXPECT_EQ(state.SaveCount, 32767);
    answer = {};
    EXPECT_TRUE(pressSave());
    EXPECT_EQ(state.SaveCount, 32767);
}

// Saves over an existing file of other content, so any old byte left behind would show in the
// comparison with the work file.
TEST_F(SaveTest, TheSavedFileIsTheWorkFileByteForByteEvenOverAnOldOne) {
    const fs::path target = folder.path() / "kept.bmp";
    folder.write("kept.bmp", samples::filler(50000));
    choose(target);
    EXPECT_FALSE(pressSave());
    // Including the source bytes that follow the image.
    EXPECT_EQ(readAll(target.string()), readAll(state.WorkPath));
    // One entry means the old file was replaced under its own name and no temporary file was left
    // beside it.
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

// Everything under `folder`, each file with its bytes, so a test can see that nothing changed or appeared.
std::map<fs::path, samples::Bytes> contentsOf(const fs::path& folder) {
    std::map<fs::path, samples::Bytes> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // A folder is entered with empty bytes, so one that appears or vanishes also changes the
        // map.
        files[entry.path()] = entry.is_regular_file() ? readAll(entry.path().string()) : samples::Bytes{};
    }
    return files;
}

// One way a save can fail: what is set up before Save, and the target the user picks.
struct FailureCase {
    const char* what;
    // Runs on a fixture of its own before the contents are recorded, so what it creates counts as
    // the state to be kept.
    std::function<fs::path(ViewerFixture&)> arrange;  // returns the target
    const char* reason;                               // the system's text the message must carry
    bool bindsRoot = true;                            // false: root passes the check, so the case cannot fail
};

// What an old target holds before the save. Three bytes are too few for a bitmap file, so they
// cannot be mistaken for a saved picture.
const samples::Bytes kOld{9, 9, 9};

// Each row puts one obstacle in the way and gives the text the message must contain. Where an old
// kept.bmp can exist, the row writes it, so the test also sees that it survives.
const FailureCase kFailures[] = {
    {"the target is a folder",
     [](ViewerFixture& f) {
         // A folder already bears the target's name, so no file can be put there.
         fs::create_directory(f.folder.path() / "kept.bmp");
         return f.folder.path() / "kept.bmp";
     },
     std::strerror(EISDIR)},
    {"the target's folder does not exist",
     [](ViewerFixture& f) { return f.folder.path() / "none" / "kept.bmp"; }, std::strerror(ENOENT)},
    {"the target's folder is a file",
     [](ViewerFixture& f) {
         // An ordinary file stands where the path needs a folder.
         f.folder.write("plain", kOld);
         return f.folder.path() / "plain" / "kept.bmp";
     },
     std::strerror(ENOTDIR)},
    {"the folder cannot be written",
     [](ViewerFixture& f) {
         fs::create_directory(f.folder.path() / "locked");
         // Written before the mode changes, since afterwards the folder takes no new files. Mode
         // 0500 still lets the owner list and enter it, which contentsOf needs.
         f.folder.write("locked/kept.bmp", kOld);
         ::chmod((f.folder.path() / "locked").c_str(), 0500);
         return f.folder.path() / "locked" / "kept.bmp";
     },
     std::strerror(EACCES), false},
    // The image's bytes come from the source, which must still hold them.
    {"the source has been cut short since the search",
     [](ViewerFixture& f) {
         // The search result still describes the full picture, but the source now ends after 100
         // bytes, so the save must notice the shortfall instead of writing a truncated file.
         fs::resize_file(f.sourceFolder.path() / "source.bin", 100);
         f.folder.write("kept.bmp", kOld);
         return f.folder.path() / "kept.bmp";
     },
     platform::kChangedWhileReading},
};

// Runs every row of kFailures the same way: arrange, record the folder, press Save, then compare.
// The count, the folder's contents and the open viewer must be as before, and exactly one message
// must name both the target and the reason.
TEST_F(SaveTest, AFailedSaveKeepsTheOldFileSaysWhyAndLeavesTheViewerOpen) {
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.what);
        // Root is not held back by permission bits, so the save into the locked folder would
        // succeed.
        if (!c.bindsRoot && ::geteuid() == 0) continue;
        // A new fixture for each row keeps one row's obstacle out of the next.
        ViewerFixture f;
        f.setPicture(64, 48);
        f.state.SourcePath = (f.folder.path() / "VIEW.EXE").string();
        // Not zero, so a counter that was reset would show as well as one that went up.
        f.state.SaveCount = 4;
        const fs::path target = c.arrange(f);
        const auto before = contentsOf(f.folder.path());
        // messages belongs to this test and not to f, so it would otherwise carry over from the
        // row before.
        messages.clear();
        choose(target);

        EXPECT_TRUE(pressSave(f));
        EXPECT_EQ(f.state.SaveCount, 4);
        EXPECT_EQ(contentsOf(f.folder.path()), before);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, QStringLiteral("抽出したBMP"));
        EXPECT_EQ(messages[0].style, platform::MsgBoxStyle::Exclamation);
        const std::string text = messages[0].text.toStdString();
        EXPECT_TRUE(messages[0].text.contains(qpath(target))) << text;
        EXPECT_TRUE(messages[0].text.contains(QString::fromLocal8Bit(c.reason))) << text;
        ::chmod((f.folder.path() / "locked").c_str(), 0700);
    }
}

TEST_F(SaveTest, APictureWhoseFileCannotStateItsSizeIsRefusedWithTheReason) {
    // As the engine marks a picture of 4 GiB or more: its made header could not count its bytes.
    image.unwritable = "the picture's file would be 4 GiB or more, larger than its header can state";
    const fs::path target = folder.path() / "huge.bmp";
    choose(target);
    // The picture itself is the fixture's small one; the reason set in unwritable is enough to
    // have the save refused.
    EXPECT_TRUE(pressSave());
    EXPECT_FALSE(fs::exists(target));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(
        messages[0].text.startsWith(QStringLiteral("ビットマップを保存できません: ") + qpath(target)));
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("4 GiB or more"))) << messages[0].text.toStdString();
}

// Makes the write fail partway: 200000 bytes are to be saved where no file may grow past 4096. By
// then some bytes may have been written, so the folder is compared as a whole to show that neither
// a partial file nor a damaged old one remains.
TEST_F(SaveTest, ASaveThatRunsOutOfSpaceKeepsTheOldFileAndLeavesNothingPartial) {
    // Larger than the file-size limit below, which fails the writes as a full disk would, even for root.
    setWorkFile(samples::filler(200000), 64, 48);
    const std::string target = folder.write("kept.bmp", kOld);
    const auto before = contentsOf(folder.path());
    choose(target);
    bool open = false;
    {
        // The limit is confined to this block, so it covers the save and not the checks that
        // follow.
        const testsupport::FileSizeLimit full(4096);
        open = pressSave();
    }

    EXPECT_TRUE(open);
    EXPECT_EQ(state.SaveCount, 0);
    EXPECT_EQ(contentsOf(folder.path()), before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(qpath(target)));
    // EFBIG is the error for writing past a file-size limit; a disk that is really full reports
    // ENOSPC.
    EXPECT_TRUE(messages[0].text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))));
}

// Presses Save twice on the same viewer, unlike pressSave, to show that a failed try leaves it
// usable.
TEST_F(SaveTest, AfterAFailureSaveCanBePressedAgainWithTheSameProposal) {
    answer = [this](const platform::DialogRequest& r) {
        // The first try picks a folder; the second takes the proposal.
        return std::optional<QString>(requests.size() == 1 ? qpath(folder.path()) : r.fileName);
    };
    frmBMP viewer(state, image, source, desktop.viewerSetup());
    viewer.Show();
    QTest::mouseClick(viewer.cmdSAVE, Qt::LeftButton);
    EXPECT_TRUE(viewer.isLoaded());
    EXPECT_EQ(messages.size(), 1u);
    QTest::mouseClick(viewer.cmdSAVE, Qt::LeftButton);
    EXPECT_FALSE(viewer.isLoaded());
    ASSERT_EQ(requests.size(), 2u);
    // The failed try did not count, so the number is the same; the second try then raises
    // SaveCount from 0 to 1.
    EXPECT_EQ(requests[1].fileName, requests[0].fileName);
    EXPECT_EQ(state.SaveCount, 1);
    EXPECT_EQ(readAll((folder.path() / "VIEW.EXE BMP01.bmp").string()), readAll(state.WorkPath));
}

}  // namespace
