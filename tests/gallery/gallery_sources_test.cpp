// One gallery over several files and folders: the pictures, their order and their sources are those of
// imsift-scan -r over the same operands (names in byte order, symbolic links and special files left
// out); each cell names its source, and the saves and the list name each picture from its own source.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "tests/gallery/gallery_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/search_fixture.h"
#include "windows/gallery/gallery_cell.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/gallery_session.h"
#include "windows/gallery/shown_images.h"

namespace gallerytest {
namespace {

using testsupport::folderEntries;
using testsupport::readAll;

// Compares galleries opened over several files and folders with what imsift-scan, run as a
// separate program, gives for the same operands. makeTree() lays out the files, openSources()
// opens a gallery and waits for it to settle, and savedList() and scanListing() produce the two
// texts that must match byte for byte. Expected order, sources and names therefore come from the
// scanner rather than from tables here, and a change to the listing format has to be made on both
// sides. Dialog answers are queued before the click that uses them.
class GallerySources : public GalleryTest {
  protected:
    // A tree of programs and pictures, with what the walk leaves out: a link, a pipe, an empty folder.
    std::filesystem::path makeTree() {
        const std::filesystem::path root = folder.path() / "tree";
        std::filesystem::create_directories(root / "sub" / "deeper");
        std::filesystem::create_directories(root / "empty");
        // The bitmap takes under 2,000 bytes, so starting at 101 it fits within 3,000 bytes. This
        // content serves two files, B.dll and sub/deeper/b.exe, with one picture each.
        samples::Bytes one = samples::filler(3000);
        testsupport::placeAt(one, 101, samples::makeBmpFile(24, 24, 24));
        write(root / "b.exe", mixedSource());
        // Upper case sorts before lower case in byte order, so B.dll comes first, then "a
        // picture.bmp", then b.exe. An order that ignored case would put "a picture.bmp" first.
        write(root / "B.dll", one);
        write(root / "a picture.bmp", samples::makeBmpFile(32, 16, 8));
        write(root / "nothing.bin", samples::filler(5000));
        // An empty file still counts as a source, though it can hold no picture.
        write(root / "zero", {});
        write(root / "sub" / "tool.exe", mixedSource());
        write(root / "sub" / "deeper" / "b.exe", one);
        // Following this link would search b.exe a second time and add its pictures again.
        std::filesystem::create_symlink(root / "b.exe", root / "link.exe");
        // Opening a pipe for reading normally blocks until something writes to it, so a walk that
        // tried to read this one would hang.
        EXPECT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
        return root;
    }
    static void write(const std::filesystem::path& path, const samples::Bytes& bytes) {
        // The stream is a temporary, closed at the end of the statement, so the whole file is on
        // disk before a gallery or the scanner reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    frmGallery& openSources(const std::vector<std::string>& sources) {
        frmGallery* gallery = galleries.openSources(sources, kValidatedInfo);
        EXPECT_TRUE(settle(*gallery));
        return *gallery;
    }
    // What imsift-scan -r prints for `sources`, and the list the gallery saves, in the same format.
    static std::string scanListing(const std::vector<std::string>& sources,
                                   const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = scanFlags(kValidatedInfo);
        args.push_back("-r");
        // Extra options go before the operands. With --out the call also writes the pictures to
        // that folder, and a caller may want only that effect.
        args.insert(args.end(), more.begin(), more.end());
        args.insert(args.end(), sources.begin(), sources.end());
        return runImsiftScan(args).out;
    }
    std::string savedList(frmGallery& gallery, const std::string& name) {
        const std::string path = (folder.path() / name).string();
        // The answer must be waiting before the click, because the dialog is asked for and the
        // list written within it; the file is read straight afterwards. The callers vary only the
        // extension, .tsv or .jsonl, to get the two formats.
        answerDialogs({QString::fromStdString(path)});
        gallery.exportList_Click();
        const samples::Bytes bytes = readAll(path);
        return {bytes.begin(), bytes.end()};
    }
};

TEST_F(GallerySources, AFolderGivesWhatImsiftScanRFindsInTheSameOrderFromTheSameSources) {
    const std::string root = makeTree().string();
    frmGallery& gallery = openSources({root});
    EXPECT_EQ(gallery.caption(), QStringLiteral("一覧 - ") + QString::fromStdString(root));
    ASSERT_EQ(gallery.model().sourceCount(), 7u) << "six files with something in them and the empty one";
    // b.exe and sub/tool.exe hold the mixed set; B.dll, "a picture.bmp" and sub/deeper/b.exe add
    // one each, which makes the 3.
    EXPECT_EQ(gallery.model().foundCount(), static_cast<std::size_t>(2 * kMixedImages + 3));
    EXPECT_EQ(gallery.statusText(), QStringLiteral("処理が終了しました (ファイル 7 件)"));
    const std::string expected = scanListing({root});
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(savedList(gallery, "list.tsv"), expected);
    EXPECT_EQ(savedList(gallery, "list.jsonl"), scanListing({root}, {"--json"}));

    // Each cell names its source: its file name on the label, its path in the tooltip.
    const QModelIndex first = gallery.shown().index(0, 0);
    EXPECT_TRUE(first.data(Qt::DisplayRole).toString().startsWith(QStringLiteral("B.dll\n")));
    EXPECT_TRUE(first.data(Qt::ToolTipRole).toString().startsWith(QString::fromStdString(root + "/B.dll\n")));
    EXPECT_EQ(gallery.view().gridSize(), gallery.cell().cellSize());
}

TEST_F(GallerySources, SavingAllNamesEachPictureFromItsOwnSourceAsScanOutDoes) {
    const std::string root = makeTree().string();
    frmGallery& gallery = openSources({root});
    const std::filesystem::path out = folder.path() / "kept";
    std::filesystem::create_directories(out);
    answerDialogs({QString::fromStdString(out.string())});
    gallery.saveAll_Click();
    ASSERT_TRUE(settle(gallery));
    const std::filesystem::path expected = folder.path() / "scan-out";
    (void)scanListing({root}, {"--out", expected.string()});
    const std::vector<std::string> names = folderEntries(out);
    // Stops here if the names differ, so the loop below reads only files present in both folders.
    ASSERT_EQ(names, folderEntries(expected));
    // Numbers run on by file name across folders: the one picture of sub/deeper/b.exe takes 05
    // after those of the top b.exe. Starting again at 01 would make the names clash in the shared
    // folder.
    EXPECT_NE(std::find(names.begin(), names.end(), "b.exe BMP05.bmp"), names.end())
        << "the two b.exe count on from one another";
    for (const std::string& name : names) EXPECT_EQ(readAll(out / name), readAll(expected / name)) << name;

    // A viewer reads its picture from its own source, and a copy is named from it: the last found is
    // sub/tool.exe's, after sub/deeper/b.exe's.
    gallery.shown().setOrder(gallery::SortOrder::Found);
    const int last = gallery.shown().rowCount() - 1;
    selectRows(gallery, {last});
    const std::unique_ptr<QMimeData> copied = gallery.sharedPictures(gallery.selectedImages());
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->urls().size(), 1);
    // The copy is numbered from 01 although Save All has already saved tool.exe's pictures.
    EXPECT_EQ(std::filesystem::path(copied->urls()[0].toLocalFile().toStdString()).filename(),
              "tool.exe BMP01.bmp");
    gallery.openViewer(last);
    const auto viewers = gallery.findChildren<frmBMP*>();
    ASSERT_EQ(viewers.size(), 1);
    EXPECT_TRUE(viewers[0]->caption().startsWith(QStringLiteral("抽出したBMP")));
    EXPECT_TRUE(boxes.size() <= 1u);
}

TEST_F(GallerySources, SeveralFilesAndFoldersAreSearchedInTheOrderGiven) {
    const std::filesystem::path root = makeTree();
    // tool.exe is named by itself and again through its folder, so the comparison also covers
    // overlapping operands. The order is as given, not sorted, and the missing file stands in the
    // middle to show that the search goes on past it.
    const std::vector<std::string> sources{(root / "sub" / "tool.exe").string(), (root / "sub").string(),
                                           (root / "gone.exe").string(), (root / "B.dll").string()};
    frmGallery& gallery = openSources(sources);
    // The caption counts operands, not files found: four were given, so three besides the first,
    // the missing one included.
    EXPECT_EQ(gallery.caption(),
              QStringLiteral("一覧 - ") + QString::fromStdString(sources[0]) + QStringLiteral(" ほか 3 件"));
    // The one that is not there is told, and the others searched all the same.
    EXPECT_TRUE(gallery.statusText().contains(QStringLiteral("読めないもの 1 件")))
        << gallery.statusText().toStdString();
    EXPECT_TRUE(gallery.statusText().contains(QString::fromStdString(sources[2])));
    EXPECT_EQ(savedList(gallery, "list.tsv"), scanListing(sources));
}

TEST_F(GallerySources, FilesDroppedOnAGalleryOpenOneGalleryOfThemAll) {
    const std::filesystem::path root = makeTree();
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    EXPECT_TRUE(gallery.acceptDrops());
    ASSERT_TRUE(
        gallery.openDropped({QUrl::fromLocalFile(QString::fromStdString((root / "sub").string())),
                             QUrl::fromLocalFile(QString::fromStdString((root / "B.dll").string()))}));
    ASSERT_EQ(galleries.windows().size(), 2u);
    frmGallery& opened = *galleries.windows().back();
    ASSERT_TRUE(settle(opened));
    EXPECT_EQ(savedList(opened, "dropped.tsv"),
              scanListing({(root / "sub").string(), (root / "B.dll").string()}));
    // A URL that is not a local file is refused and opens no window, which the count of 3 further
    // down confirms.
    EXPECT_FALSE(gallery.openDropped({QUrl(QStringLiteral("https://example.invalid/a.exe"))}));

    // The drop itself, as the window system delivers it.
    QMimeData dropped;
    // The events keep only a pointer to this data, so it has to outlive both of them.
    dropped.setUrls({QUrl::fromLocalFile(QString::fromStdString((root / "B.dll").string()))});
    const QPoint at = gallery.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&gallery, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&gallery, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // sendEvent delivers at once, so the new gallery is already in the list here, though its
    // search still has to settle.
    ASSERT_EQ(galleries.windows().size(), 3u);
    ASSERT_TRUE(settle(*galleries.windows().back()));
    EXPECT_EQ(savedList(*galleries.windows().back(), "one.tsv"), scanListing({(root / "B.dll").string()}));
}

TEST_F(GallerySources, OpeningFilesOrAFolderOpensAGalleryOfWhatIsChosen) {
    const std::filesystem::path root = makeTree();
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    const std::vector<std::string> files{(root / "b.exe").string(), (root / "a picture.bmp").string()};
    // Answers are used in the order queued: the first for the files, the second for the folder.
    // Several files are joined by line breaks, which keeps the space in "a picture.bmp" from
    // splitting it.
    answerDialogs({QString::fromStdString(files[0] + "\n" + files[1]),
                   QString::fromStdString((root / "sub").string())});
    gallery.openFiles_Click();
    gallery.openFolder_Click();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].action, platform::DialogAction::Open);
    EXPECT_EQ(dialogs[0].flags, platform::kFlagAllowMultiSelect);
    EXPECT_TRUE(dialogs[0].filter.startsWith(QStringLiteral("プログラムとライブラリ (*.EXE;")));
    EXPECT_EQ(dialogs[1].action, platform::DialogAction::Folder);
    ASSERT_EQ(galleries.windows().size(), 3u);
    for (frmGallery* opened : galleries.windows()) ASSERT_TRUE(settle(*opened));
    // Windows are listed in the order opened, so 0 is the starting gallery, 1 the files and 2 the
    // folder. The files keep the order chosen, b.exe first, although byte order would turn them
    // round.
    EXPECT_EQ(savedList(*galleries.windows()[1], "files.tsv"), scanListing(files));
    EXPECT_EQ(savedList(*galleries.windows()[2], "folder.tsv"), scanListing({(root / "sub").string()}));
}

TEST_F(GallerySources, StopEndsTheWalkWhereItIs) {
    const std::filesystem::path root = folder.path() / "many";
    std::filesystem::create_directories(root);
    for (int i = 0; i < 400; ++i) write(root / ("f" + std::to_string(1000 + i)), mixedSource());
    // Opened directly, since the openSources() helper would wait for the search to end and leave
    // nothing to stop.
    frmGallery* gallery = galleries.openSources({root.string()}, kValidatedInfo);
    gallery->stop_Click();
    ASSERT_TRUE(settle(*gallery));
    EXPECT_TRUE(gallery->statusText().startsWith(QStringLiteral("処理を中止しました (ファイル ")))
        << gallery->statusText().toStdString();
    // How far the walk gets before the stop depends on timing, so only an upper bound is checked.
    EXPECT_LT(gallery->model().sourceCount(), 400u);
}

}  // namespace
}  // namespace gallerytest
