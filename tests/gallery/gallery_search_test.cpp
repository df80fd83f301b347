// The gallery's search: its items are the images imsift-scan lists for the same search, and Stop, Esc,
// the main window's stop and closing the gallery each end it.
#include <QCoreApplication>
#include <QListView>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "tests/gallery/gallery_fixture.h"
#include "tests/support/search_fixture.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/list_export.h"
#include "windows/gallery/shown_images.h"
#include "windows/status_texts/search_messages.h"

namespace gallerytest {
namespace {

using engine::SearchMethod;
using engine::SearchOptions;
using engine::Validation;

// Many small pictures through a few MiB, so a search takes many blocks.
samples::Bytes manyPictures(int count) {
    // Each picture gets 4096 bytes, with 4096 to spare at the end: 300 pictures make 301 * 4096 =
    // 1232896 bytes. Picture i starts at offset 1000 + 4096 * i and takes 54 + 8 * 24 = 246 bytes,
    // so no two overlap.
    samples::Bytes source = samples::filler(static_cast<std::size_t>(count) * 4096 + 4096);
    const samples::Bytes bmp = samples::makeBmpFile(8, 8, 24);
    for (int i = 0; i < count; ++i) testsupport::placeAt(source, 1001 + std::int64_t{i} * 4096, bmp);
    return source;
}

TEST_F(GalleryTest, ItemsAreTheImagesImsiftScanListsForTheSameSearch) {
    struct Source {
        const char* name;
        samples::Bytes bytes;
    };
    const Source sources[] = {
        {"mixed.exe", mixedSource()},
        {"empty.exe", {}},
        {"many.dll", manyPictures(300)},
        // A picture cut off by the end of the source.
        {"cut.bin",
         [] {
             samples::Bytes b = samples::filler(3000);
             samples::append(b, samples::makeBmpFile(40, 40, 24));
             b.resize(b.size() - 1000);
             return b;
         }()},
    };
    for (const Source& source : sources) {
        chooseSource(source.name, source.bytes);
        for (const SearchMethod method : {SearchMethod::FileHeader, SearchMethod::InfoHeader}) {
            for (const Validation validation : {Validation::Off, Validation::On}) {
                const SearchOptions options{method, validation, std::nullopt};
                frmGallery& gallery = openGallery(options);
                std::vector<std::string> args = scanFlags(options);
                const std::string label =
                    std::string(source.name) + " " + args[1] + (args.size() > 2 ? " validated" : "");
                EXPECT_EQ(gallery.statusText(), QString::fromUtf8(mainwindow::kSearchFinished)) << label;
                for (const frontend::ListingFormat format :
                     {frontend::ListingFormat::Tabs, frontend::ListingFormat::JsonLines}) {
                    std::vector<std::string> formatArgs = args;
                    if (format == frontend::ListingFormat::JsonLines) formatArgs.push_back("--json");
                    formatArgs.push_back(sourcePath);
                    const ScanOutput scan = runImsiftScan(formatArgs);
                    ASSERT_EQ(scan.status, 0) << label;
                    EXPECT_EQ(gallery::listingText(gallery.shown().shownImages(),
                                                   gallery::listingStyleFor(validation, format), sourcePath),
                              scan.out)
                        << label;
                }
                gallery.close_Click();
            }
        }
    }
}

TEST_F(GalleryTest, TheGalleryIsTitledWithItsSourceAndCountsWhatItFound) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    EXPECT_TRUE(gallery.caption().contains(QString::fromStdString(sourcePath)));
    EXPECT_EQ(gallery.shown().rowCount(), kMixedImages);
    EXPECT_EQ(gallery.countText(), QStringLiteral("画像 %1 件").arg(kMixedImages));
    EXPECT_FALSE(gallery.isSearching());
    EXPECT_TRUE(gallery.isVisible());
}

TEST_F(GalleryTest, EachWayOfStoppingEndsTheSearchEarly) {
    // The pictures lie behind a 1 GiB hole (sparse, so cheap to make): the search reads its zeros first,
    // so it cannot have found them all before the stop, however a loaded machine runs the two threads.
    constexpr std::int64_t kHole = std::int64_t{1} << 30;
    const samples::Bytes pictures = manyPictures(2000);
    chooseSource("many.dll", {});
    std::filesystem::resize_file(sourcePath, kHole);
    {
        std::ofstream out(sourcePath, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(pictures.data()),
                  static_cast<std::streamsize>(pictures.size()));
        ASSERT_TRUE(out.good());
    }
    program.SourceLength = kHole + static_cast<std::int64_t>(pictures.size());
    enum class How { StopButton, Escape, MainWindow, Close };
    for (const How how : {How::StopButton, How::Escape, How::MainWindow, How::Close}) {
        // Asked from the start, as the main window's Stop is asked at each hand-over.
        bool outsideStop = how == How::MainWindow;
        // Esc goes to the active window: this gallery is shown and active before its search starts.
        std::unique_ptr<frmGallery> waiting;
        if (how == How::Escape) {
            waiting = std::make_unique<frmGallery>(program, engine::SearchOptions{}, desktop.services());
            waiting->Show();
            waiting->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(waiting.get()));
        }
        const QPointer<frmGallery> gallery =
            waiting ? waiting.get() : galleries.open(program, {}, [&] { return outsideStop; });
        frmGallery* opened = gallery.data();
        // At once, while the search has just begun on its thread.
        {
            switch (how) {
                case How::StopButton:
                    opened->stop_Click();
                    break;
                case How::Escape:
                    opened->startSearch();
                    QTest::keyClick(&opened->view(), Qt::Key_Escape);
                    break;
                case How::MainWindow:
                    break;
                case How::Close:
                    opened->close();
                    break;
            }
        }
        ASSERT_TRUE(settle(*gallery));
        ASSERT_NE(opened, nullptr);
        if (how == How::Close) {
            // Gone once the event loop has run again, its search having ended.
            QTRY_VERIFY(gallery.isNull());
            continue;
        }
        ASSERT_FALSE(gallery.isNull());
        EXPECT_EQ(gallery->statusText(), QString::fromUtf8(mainwindow::kSearchStopped))
            << static_cast<int>(how);
        EXPECT_LT(gallery->model().foundCount(), 2000u) << static_cast<int>(how);
        EXPECT_FALSE(gallery->isSearching());
        gallery->close_Click();
    }
}

TEST_F(GalleryTest, ASourceThatCannotBeOpenedSaysWhy) {
    chooseSource("gone.exe", mixedSource());
    std::filesystem::remove(sourcePath);
    frmGallery& gallery = openGallery(kValidatedInfo);
    EXPECT_TRUE(gallery.statusText().startsWith(QStringLiteral("ファイルを開けません: ")));
    EXPECT_TRUE(gallery.statusText().contains(QString::fromStdString(sourcePath)));
    EXPECT_EQ(gallery.shown().rowCount(), 0);
}

TEST_F(GalleryTest, ThumbnailsAreMadeForTheCellsInViewOnly) {
    chooseSource("many.dll", manyPictures(3000));
    frmGallery& gallery = openGallery({});
    QListView& view = gallery.view();
    const auto cellsInView = [&] {
        int cells = 0;
        for (int row = 0; row < gallery.shown().rowCount(); ++row) {
            if (view.viewport()->rect().intersects(view.visualRect(gallery.shown().index(row)))) ++cells;
        }
        return cells;
    };
    const auto state = [&](int row) {
        return static_cast<gallery::CellPicture>(
            gallery.shown().data(gallery.shown().index(row), gallery::PictureStateRole).toInt());
    };
    QTRY_COMPARE(state(0), gallery::CellPicture::Ready);
    const int inView = cellsInView();
    ASSERT_GT(inView, 0);
    EXPECT_LE(gallery.model().keptPictures(), inView);
    view.scrollToBottom();
    QTRY_COMPARE(state(2999), gallery::CellPicture::Ready);
    // The cells passed over on the way were never in view.
    EXPECT_LE(gallery.model().keptPictures(), 2 * inView + 1);
    const QPixmap thumbnail =
        gallery.shown().data(gallery.shown().index(2999), gallery::PictureRole).value<QPixmap>();
    EXPECT_EQ(thumbnail.size(), QSize(96, 96));  // 8 x 8, enlarged twelve times
}

TEST_F(GalleryTest, ASourceChangedSinceTheSearchGivesTheUsualMessageForThumbnailsAndTheViewer) {
    chooseSource("many.dll", manyPictures(3000));
    frmGallery& gallery = openGallery({});
    std::filesystem::resize_file(sourcePath, 1000);
    const QString changed =
        QStringLiteral("読み込み中にファイルが変更されました: ") + QString::fromStdString(sourcePath);
    gallery.view().scrollToBottom();
    QTRY_COMPARE(gallery.statusText(), changed);
    gallery.showStatus({});
    gallery.openViewer(gallery.shown().rowCount() - 1);
    EXPECT_EQ(gallery.statusText(), changed);
}

}  // namespace
}  // namespace gallerytest
