// Saving many: the selected or all shown images into a folder chosen once, named and written exactly
// as imsift-scan --out names and writes them, never replacing a file, and stopping at the first failure
// with nothing half-written.
#include <QFile>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "platform/file_services.h"
#include "tests/gallery/gallery_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/search_fixture.h"
#include "windows/gallery/gallery_model.h"

namespace gallerytest {
namespace {

using testsupport::folderEntries;
using testsupport::readAll;

// Runs the gallery's saves against what imsift-scan writes for the same source and flags, so names
// and bytes are compared with real output instead of being spelled out in each test.
class GallerySave : public GalleryTest {
  protected:
    // imsift-scan --out of the source into a folder of its own: the files the gallery must match.
    std::filesystem::path scanOut() {
        // The folder is not made here, because --out makes it. A failed scan is reported with
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        const std::filesystem::path out = folder.path() / "scan-out";
        std::vector<std::string> args = scanFlags(kValidatedInfo);
        args.insert(args.end(), {"--out", out.string(), sourcePath});
        EXPECT_EQ(runImsiftScan(args).status, 0);
        return out;
    }
    std::filesystem::path makeFolder(const std::string& name) {
        const std::filesystem::path path = folder.path() / name;
        std::filesystem::create_directories(path);
        return path;
    }
    // Gives an empty text when no box was shown, so a missing message fails the comparison instead
    // of calling back() on an empty vector.
    QString lastBox() const { return boxes.empty() ? QString() : boxes.back().text; }
};

TEST_F(GallerySave, SaveAllWritesWhatImsiftScanOutWritesUnderTheSameNames) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    const std::filesystem::path out = makeFolder("kept");
    answerDialogs({QString::fromStdString(out.string())});
    gallery.saveAll_Click();
    // The saving goes on after the click returns, so the folder and the message are looked at only
    // once it has settled.
    ASSERT_TRUE(settle(gallery));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].action, platform::DialogAction::Folder);
    const std::filesystem::path expected = scanOut();
    // The names must agree before the loop, which opens each name in both folders.
    ASSERT_EQ(folderEntries(out), folderEntries(expected));
    ASSERT_EQ(folderEntries(out).size(), static_cast<std::size_t>(kMixedImages));
    for (const std::string& name : folderEntries(out))
        EXPECT_EQ(readAll(out / name), readAll(expected / name)) << name;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(lastBox(), QStringLiteral("%1 件の画像を保存しました: %2")
                             .arg(kMixedImages)
                             .arg(QString::fromStdString(out.string())));
}

TEST_F(GallerySave, SaveSelectedWritesOnlyTheSelectedNumberedFromOne) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    // The rows are given backwards on purpose: numbering by the order of selection would put row 3
    // in BMP01, and the comparison with names[1] would fail.
    selectRows(gallery, {3, 1});
    const std::filesystem::path out = makeFolder("kept");
    answerDialogs({QString::fromStdString(out.string())});
    gallery.saveSelected_Click();
    ASSERT_TRUE(settle(gallery));
    const std::filesystem::path all = scanOut();
    const std::vector<std::string> names = folderEntries(all);
    // The second and fourth images, in the order found, as BMP01 and BMP02 (or the ending of their kind).
    ASSERT_EQ(folderEntries(out).size(), 2u);
    // The indexes rely on folderEntries giving the names in order, so that names[1] is the scan's
    // BMP02 and names[3] its BMP04.
    EXPECT_EQ(readAll(out / folderEntries(out)[0]), readAll(all / names[1]));
    EXPECT_EQ(readAll(out / folderEntries(out)[1]), readAll(all / names[3]));
    // The 15 characters run up to and including the dot: 8 for tool.exe, 1 for the space, 5 for
    // BMP01 and 1 for the dot. The ending is left out because it depends on the kind of image.
    EXPECT_EQ(folderEntries(out)[0].substr(0, 15), "tool.exe BMP01.");
    EXPECT_EQ(folderEntries(out)[1].substr(0, 15), "tool.exe BMP02.");
    EXPECT_EQ(lastBox(),
              QStringLiteral("2 件の画像を保存しました: %1").arg(QString::fromStdString(out.string())));
}

TEST_F(GallerySave, ANameAlreadyThereIsPassedOverAndKept) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    const std::filesystem::path out = makeFolder("kept");
    // Three bytes that no image could consist of take the first name, so any overwriting would
    // show when they are read back.
    const std::string taken = folder.write("kept/tool.exe BMP01.bmp", {7, 7, 7});
    answerDialogs({QString::fromStdString(out.string())});
    gallery.saveAll_Click();
    ASSERT_TRUE(settle(gallery));
    EXPECT_EQ(readAll(taken), (samples::Bytes{7, 7, 7}));
    // Four images and the file already there make five. With BMP01 taken the numbers move up by
    // one, so the last image lands in BMP05.
    EXPECT_EQ(folderEntries(out).size(), static_cast<std::size_t>(kMixedImages + 1));
    EXPECT_TRUE(std::filesystem::exists(out / "tool.exe BMP05.bmp"));
    EXPECT_TRUE(lastBox().startsWith(QStringLiteral("%1 件の画像を保存しました").arg(kMixedImages)));
}

TEST_F(GallerySave, AFullDiskStopsAtTheFirstFailureAndLeavesOnlyWholeFiles) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    // The files to compare with are written before the limit is set, so that it cannot cut them
    // short.
    const std::filesystem::path all = scanOut();
    const std::filesystem::path out = makeFolder("kept");
    answerDialogs({QString::fromStdString(out.string())});
    {
        // The first three images are small; the fourth (48 x 48, 32-bit) is over 9 KiB.
        const testsupport::FileSizeLimit limit(8192);
        gallery.saveAll_Click();
        // Settling belongs inside the block: the limit ends with it, and a saving still running
        // after that could write the fourth image whole.
        ASSERT_TRUE(settle(gallery));
    }
    const std::vector<std::string> saved = folderEntries(out);
    // The pixels of the fourth image alone take 48 * 48 * 4 = 9216 bytes, more than the 8192
    // allowed. A count of three shows that its partly written file was not left behind.
    ASSERT_EQ(saved.size(), 3u);
    for (const std::string& name : saved) EXPECT_EQ(readAll(out / name), readAll(all / name)) << name;
    EXPECT_TRUE(lastBox().startsWith(QStringLiteral("画像を保存できません: ")));
    // The failure message also tells how many images were saved before it, so the user knows the
    // folder is not empty.
    EXPECT_TRUE(lastBox().contains(QStringLiteral("3 件の画像は保存しました")));
    EXPECT_EQ(boxes.back().style, platform::MsgBoxStyle::Exclamation);
}

TEST_F(GallerySave, AFolderThatIsNotThereIsMadeOnceTheUserAgreesAndACancelSavesNothing) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    // Two levels are missing, so agreeing has to make the parent as well as the folder itself.
    const std::filesystem::path missing = folder.path() / "new" / "pictures";
    std::vector<QString> questions;
    // One answer is used up per question, first "no" and then "yes". The cancelled dialog must not
    // ask, or it would take the "no" and shift the rest.
    std::vector<bool> answers = {false, true};
    desktop.askYesNo = [&](const platform::MsgBoxRequest& box) {
        questions.push_back(box.text);
        const bool yes = answers.front();
        answers.erase(answers.begin());
        return yes;
    };
    const QString asked = QString::fromStdString(missing.string());
    // These answer the three folder dialogs in turn; nullopt stands for a cancelled one.
    answerDialogs({std::nullopt, asked, asked});
    gallery.saveAll_Click();  // cancelled
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(questions.empty());
    gallery.saveAll_Click();  // "no": nothing made, nothing saved, no more words
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              QStringLiteral("フォルダがありません: ") + asked + QStringLiteral("\n作成しますか？"));
    // Checking the parent shows that "no" left neither level behind.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "new"));
    EXPECT_TRUE(boxes.empty());
    gallery.saveAll_Click();  // "yes": made, as --out makes it, and saved as --out saves
    ASSERT_TRUE(settle(gallery));
    ASSERT_EQ(questions.size(), 2u);
    const std::filesystem::path expected = scanOut();
    ASSERT_EQ(folderEntries(missing), folderEntries(expected));
    for (const std::string& name : folderEntries(missing))
        EXPECT_EQ(readAll(missing / name), readAll(expected / name)) << name;
    EXPECT_TRUE(lastBox().startsWith(QStringLiteral("%1 件の画像を保存しました").arg(kMixedImages)));
}

TEST_F(GallerySave, TheThreeSavesProposeAFolderThatCanTakeFilesAsTheViewerDoes) {
    // A source whose folder cannot take files: here it is gone once searched (as much as a program in
    // /usr/lib, which may not be written, and this holds for the superuser too).
    const std::filesystem::path gone = folder.path() / "gone";
    std::filesystem::create_directories(gone);
    const std::string path = (gone / "tool.exe").string();
    {
        // The inner block closes the stream, so the bytes are in the file before its size is taken
        // below.
        std::ofstream out(path, std::ios::binary);
        const samples::Bytes bytes = mixedSource();
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The source is set by hand because it lies in a subfolder that can be moved away as a whole.
    program.SourcePath = path;
    program.SourceLength = static_cast<std::int64_t>(std::filesystem::file_size(path));
    frmGallery& gallery = openGallery(kValidatedInfo);
    // The folder is moved only after the search, which needs the source at its path. The check
    // that follows makes sure the premise of the test holds.
    std::filesystem::rename(gone, folder.path() / "moved");
    ASSERT_FALSE(platform::canCreateFilesIn(gone.string()));
    const std::filesystem::path lastSaved = makeFolder("last saved");
    desktop.saves.lastFolder = QString::fromStdString(lastSaved.string());
    // Each dialog is cancelled, since what matters here is the folder it proposes and not a saved
    // file.
    answerDialogs({std::nullopt, std::nullopt, std::nullopt});
    selectRows(gallery, {0});
    gallery.saveSelected_Click();
    gallery.saveAll_Click();
    gallery.exportList_Click();
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].fileName, QString::fromStdString(lastSaved.string()));
    EXPECT_EQ(dialogs[1].fileName, QString::fromStdString(lastSaved.string()));
    // The list export asks for a file rather than a folder, so its proposal is the same folder
    // with the source's name and .tsv added.
    EXPECT_EQ(dialogs[2].fileName, QString::fromStdString((lastSaved / "tool.exe.tsv").string()));
    // What the gallery saves to becomes the run's folder last saved to, for the viewers too.
    const std::filesystem::path chosen = makeFolder("chosen");
    answerDialogs({QString::fromStdString(chosen.string())});
    gallery.saveAll_Click();
    ASSERT_TRUE(settle(gallery));
    EXPECT_EQ(desktop.saves.lastFolder, QString::fromStdString(chosen.string()));
}

TEST_F(GallerySave, ASourceChangedSinceTheSearchGivesTheUsualMessage) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    // The file is shortened once the images have been found, so the gallery's list describes bytes
    // that are no longer there.
    std::filesystem::resize_file(sourcePath, 1500);
    const std::filesystem::path out = makeFolder("kept");
    answerDialogs({QString::fromStdString(out.string())});
    gallery.saveAll_Click();
    ASSERT_TRUE(settle(gallery));
    // Just the first line of the message is compared, so text after a line break does not affect
    // the test.
    EXPECT_EQ(lastBox().section(u'\n', 0, 0),
              QStringLiteral("読み込み中にファイルが変更されました: ") + QString::fromStdString(sourcePath));
    EXPECT_TRUE(folderEntries(out).empty());
}

TEST_F(GallerySave, StopEndsTheSavingWithWholeFilesAndSaysHowMany) {
    // Each picture has 2048 bytes to itself and takes 54 + 8 * 24 = 246 of them. The last starts
    // at 1001 + 399 * 2048 = 818153, well inside the 821248 bytes of the source.
    samples::Bytes source = samples::filler(400 * 2048 + 2048);
    for (int i = 0; i < 400; ++i)
        testsupport::placeAt(source, 1001 + std::int64_t{i} * 2048, samples::makeBmpFile(8, 8, 24));
    chooseSource("many.dll", source);
    frmGallery& gallery = openGallery({});
    const std::filesystem::path out = makeFolder("kept");
    answerDialogs({QString::fromStdString(out.string())});
    gallery.saveAll_Click();
    // Before the saving's thread has saved more than its first.
    gallery.stop_Click();
    ASSERT_TRUE(settle(gallery));
    // How far the saving gets depends on timing, so the count is read from the folder, held
    // between the two bounds and then expected in the message.
    const std::size_t saved = folderEntries(out).size();
    EXPECT_GT(saved, 0u);
    EXPECT_LT(saved, 400u);
    EXPECT_EQ(lastBox(), QStringLiteral("%1 件の画像を保存したところで中止しました: %2")
                             .arg(saved)
                             .arg(QString::fromStdString(out.string())));
    const samples::Bytes first = samples::makeBmpFile(8, 8, 24);
    EXPECT_EQ(readAll(out / "many.dll BMP01.bmp"), first);
    // The request must not outlast the saving it ended.
    EXPECT_FALSE(gallery.isStopRequested());
}

}  // namespace
}  // namespace gallerytest
