// The gallery's icon view and its repeats, through the real window: one cell per icon group (its
// largest member drawn, its sizes counted) and per picture no group names; a group opened shows its
// members and saves as one icon file; each picture once, with "×N", when repeats are hidden; and the
// filters and the selection across the switch of views.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <QTest>
#include <filesystem>

#include "engine/image_bytes.h"
#include "samples/pe_maker.h"
#include "tests/gallery/gallery_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/png_builder.h"
#include "tests/support/search_fixture.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/gallery_session.h"
#include "windows/gallery/group_window.h"
#include "windows/gallery/shown_images.h"

namespace gallerytest {
namespace {

using samples::Bytes;
using testsupport::readAll;

// An icon of two sizes (a 16 x 16 BMP and a 32 x 32 PNG member) under two groups, a bitmap resource,
// and the same bitmap again in an installer's payload after the sections.
struct Program {
    Bytes icon = samples::iconFile({samples::makeIconDib(16, 16, 4), testsupport::pngFile({32, 32, 8, 6})});
    Bytes logo = samples::makeDib(4, 4, 8);
    samples::MadePe pe;
    Program() {
        std::vector<samples::MadeResource> resources = samples::iconResources(icon, {1, {}}, 1);
        for (samples::MadeResource& r : samples::iconResources(icon, {2, {}}, 3))
            resources.push_back(std::move(r));
        resources.push_back({{2, {}}, {0, u"LOGO"}, 1041, logo});
        Bytes payload = samples::filler(100, 3);
        samples::append(payload, logo);
        pe = samples::makePe(samples::PeFormat::Pe32Plus, resources, payload);
    }
};

class GalleryIcons : public GalleryTest {
  protected:
    frmGallery& openProgram() {
        chooseSource("app.exe", program_.pe.bytes);
        frmGallery& gallery = openGallery(kValidatedInfo);
        EXPECT_EQ(gallery.model().foundCount(), 8u) << "4 members, 2 groups, 2 bitmaps";
        return gallery;
    }
    // Chooses the view and waits until every image is known to repeat another or not.
    static void chooseView(frmGallery& gallery, gallery::ViewChoice view) {
        gallery.viewBox().setCurrentIndex(static_cast<int>(view));
        waitForRepeats(gallery);
    }
    static void waitForRepeats(frmGallery& gallery) {
        if (!gallery.repeatsBox().isChecked()) return;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return gallery.model().repeats().settledCount() == gallery.model().foundCount(); }, 20000));
    }
    static std::vector<engine::ImageKind> shownKinds(const frmGallery& gallery) {
        std::vector<engine::ImageKind> kinds;
        for (const engine::FoundImage* image : gallery.shown().shownImages()) kinds.push_back(image->kind);
        return kinds;
    }
    static QString label(const frmGallery& gallery, int row) {
        return gallery.shown().index(row).data(Qt::DisplayRole).toString();
    }
    std::filesystem::path makeFolder(const std::string& name) {
        const std::filesystem::path path = folder.path() / name;
        std::filesystem::create_directories(path);
        return path;
    }

    Program program_;
};

using engine::ImageKind;

TEST_F(GalleryIcons, StartsAsEverGivesEachViewItsCellsAndHidesRepeatsWithTheirCount) {
    frmGallery& gallery = openProgram();
    // As a first run has always shown it: every picture, repeats too, no count of them.
    EXPECT_EQ(gallery.viewBox().currentIndex(), 0);
    EXPECT_FALSE(gallery.repeatsBox().isChecked());
    EXPECT_EQ(gallery.shown().rowCount(), 8);
    EXPECT_EQ(gallery.model().repeats().settledCount(), 0u) << "nothing is digested until asked";
    for (int row = 0; row < gallery.shown().rowCount(); ++row)
        EXPECT_FALSE(label(gallery, row).contains(u'×'));

    struct Case {
        gallery::ViewChoice view;
        bool hidden;
        std::vector<ImageKind> kinds;
    };
    // The found order: the first group's members, the second's, their directories, the bitmap
    // resource, then the payload's bitmap.
    const std::vector<Case> cases{
        {gallery::ViewChoice::Icons, true, {ImageKind::IconGroup, ImageKind::Bitmap}},
        {gallery::ViewChoice::Icons,
         false,
         {ImageKind::IconGroup, ImageKind::IconGroup, ImageKind::Bitmap, ImageKind::Bitmap}},
        {gallery::ViewChoice::Pictures,
         true,
         {ImageKind::Icon, ImageKind::Png, ImageKind::IconGroup, ImageKind::Bitmap}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.view) * 2 + static_cast<int>(c.hidden));
        chooseView(gallery, c.view);
        if (&c == &cases.front()) {
            EXPECT_TRUE(gallery.repeatsBox().isChecked()) << "on at first in the icon view";
        }
        gallery.repeatsBox().setChecked(c.hidden);
        waitForRepeats(gallery);
        ASSERT_EQ(shownKinds(gallery), c.kinds);
        EXPECT_NE(gallery.countText().indexOf(QStringLiteral("表示 %1 件").arg(c.kinds.size())), -1)
            << gallery.countText().toStdString();
    }

    // Icons, repeats hidden: the group kept at its first place counts both, as does the bitmap.
    chooseView(gallery, gallery::ViewChoice::Icons);
    gallery.repeatsBox().setChecked(true);
    waitForRepeats(gallery);
    ASSERT_EQ(gallery.shown().rowCount(), 2);
    EXPECT_EQ(label(gallery, 0), QStringLiteral("2 サイズ\n32 x 32, 32 bit\nアイコングループ  ×2"));
    EXPECT_TRUE(label(gallery, 1).endsWith(QStringLiteral("ビットマップ  ×2")))
        << label(gallery, 1).toStdString();
    // The group's cell draws its largest member, the 32 x 32 PNG, enlarged whole into the box.
    const std::optional<std::size_t> drawn = gallery.model().drawnMember(gallery.shown().itemOfRow(0));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(gallery.model().found(*drawn).kind, ImageKind::Png);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !gallery.shown().index(0).data(gallery::PictureRole).value<QPixmap>().isNull(); },
        20000));
    EXPECT_EQ(gallery.shown().index(0).data(gallery::PictureRole).value<QPixmap>().size(), QSize(96, 96));

    // The picture view keeps its own choice: repeats shown again, and no count.
    chooseView(gallery, gallery::ViewChoice::Pictures);
    gallery.repeatsBox().setChecked(false);
    EXPECT_EQ(gallery.shown().rowCount(), 8);
    chooseView(gallery, gallery::ViewChoice::Icons);
    EXPECT_TRUE(gallery.repeatsBox().isChecked());
}

TEST_F(GalleryIcons, SaveAllInTheIconViewSavesWhatIconsOutSaves) {
    frmGallery& gallery = openProgram();
    chooseView(gallery, gallery::ViewChoice::Icons);
    const std::filesystem::path out = makeFolder("kept");
    answerDialogs({QString::fromStdString(out.string())});
    gallery.saveAll_Click();
    ASSERT_TRUE(settle(gallery));
    const std::filesystem::path expected = folder.path() / "scan-out";
    ASSERT_EQ(runImsiftScan({"--icons", "--out", expected.string(), sourcePath}).status, 0);
    ASSERT_EQ(testsupport::folderEntries(out), testsupport::folderEntries(expected));
    ASSERT_EQ(testsupport::folderEntries(out).size(), 2u);
    for (const std::string& name : testsupport::folderEntries(out))
        EXPECT_EQ(readAll(out / name), readAll(expected / name)) << name;
    EXPECT_EQ(readAll(out / "app.exe BMP01.ico"), program_.icon) << "the group whole, as its icon file";
}

TEST_F(GalleryIcons, AGroupOpensOnItsMembersAtTrueSizeAndSavesAsTheEnginesGroupFile) {
    frmGallery& gallery = openProgram();
    chooseView(gallery, gallery::ViewChoice::Icons);
    gallery.openViewer(0);
    const auto windows = gallery.findChildren<gallery::GroupWindow*>();
    ASSERT_EQ(windows.size(), 1);
    gallery::GroupWindow& window = *windows.front();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.caption(), QStringLiteral("アイコングループ #1、言語 1033 - 2 サイズ"));
    ASSERT_EQ(window.pictures().size(), 2u);
    EXPECT_EQ(window.pictures()[0]->pixmap().size(), QSize(16, 16));
    EXPECT_EQ(window.pictures()[1]->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(window.captions()[0]->text(), QStringLiteral("16 x 16, 4 bit"));
    EXPECT_EQ(window.captions()[1]->text(), QStringLiteral("32 x 32, 32 bit, PNG"));

    const std::filesystem::path saved = folder.path() / "group.ico";
    answerDialogs({QString::fromStdString(saved.string())});
    window.save_Click();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].fileName.endsWith(QStringLiteral("app.exe BMP01.ico")))
        << dialogs[0].fileName.toStdString();
    const engine::FoundImage& group = gallery.shown().imageOfRow(0);
    EXPECT_EQ(readAll(saved), engine::imageBytes(gallery.session().source(), group));
    EXPECT_EQ(readAll(saved), program_.icon);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return gallery.findChildren<gallery::GroupWindow*>().isEmpty(); }, 5000))
        << "saved, the window goes as the viewer does";
}

TEST_F(GalleryIcons, FiltersAndTheSelectionHoldAcrossTheSwitchOfViews) {
    frmGallery& gallery = openProgram();
    chooseView(gallery, gallery::ViewChoice::Icons);
    gallery.repeatsBox().setChecked(false);
    // The second group and the payload's bitmap, selected in the icon view.
    selectRows(gallery, {1, 3});
    ASSERT_EQ(gallery.selectedImages().size(), 2u);
    const std::vector<const engine::FoundImage*> chosen = gallery.selectedImages();
    chooseView(gallery, gallery::ViewChoice::Pictures);
    EXPECT_EQ(gallery.selectedImages(), chosen) << "both are cells of the picture view too";
    chooseView(gallery, gallery::ViewChoice::Icons);
    EXPECT_EQ(gallery.selectedImages(), chosen);

    // Bitmaps only, in both views; 24 x 24 at least leaves none, and the views agree.
    const auto bitmaps =
        std::find_if(gallery::kindChoices().begin(), gallery::kindChoices().end(),
                     [](const gallery::KindChoice& c) { return c.kind == ImageKind::Bitmap; });
    gallery.kindBox().setCurrentIndex(static_cast<int>(bitmaps - gallery::kindChoices().begin()));
    EXPECT_EQ(shownKinds(gallery), (std::vector<ImageKind>{ImageKind::Bitmap, ImageKind::Bitmap}));
    chooseView(gallery, gallery::ViewChoice::Pictures);
    EXPECT_EQ(shownKinds(gallery), (std::vector<ImageKind>{ImageKind::Bitmap, ImageKind::Bitmap}));
    gallery.minWidthBox().setValue(24);
    EXPECT_EQ(gallery.shown().rowCount(), 0);
    chooseView(gallery, gallery::ViewChoice::Icons);
    EXPECT_EQ(gallery.shown().rowCount(), 0);
}

TEST_F(GalleryIcons, PicturesOfTheSameLengthRepeatOnlyWhenTheirBytesAreTheSame) {
    // Three BMP files of one size and depth: the first and third alike, the second one pixel apart,
    // past the first 4 KiB, which are compared before the whole.
    const Bytes picture = samples::makeBmpFile(64, 64, 8);
    ASSERT_GT(picture.size(), 4096u);
    Bytes other = picture;
    other.back() ^= 0x01;
    Bytes source = samples::filler(20000);
    testsupport::placeAt(source, 1001, picture);
    testsupport::placeAt(source, 7001, other);
    testsupport::placeAt(source, 13001, picture);
    chooseSource("tool.exe", source);
    frmGallery& gallery = openGallery(kValidatedInfo);
    ASSERT_EQ(gallery.model().foundCount(), 3u);
    gallery.repeatsBox().setChecked(true);
    waitForRepeats(gallery);
    ASSERT_EQ(gallery.shown().rowCount(), 2);
    EXPECT_EQ(gallery.shown().imageOfRow(0).offset(), 1000 + 14)
        << "the information header behind the file header";
    EXPECT_TRUE(label(gallery, 0).endsWith(QStringLiteral("  ×2")));
    EXPECT_EQ(gallery.shown().imageOfRow(1).offset(), 7000 + 14);
    EXPECT_FALSE(label(gallery, 1).contains(u'×'));
}

TEST_F(GalleryIcons, TwoCopiesOfAProgramInOneGalleryKeepTheirGroupsApartAndRepeatAcross) {
    const std::string first = folder.write("app.exe", program_.pe.bytes);
    const std::string second = folder.write("copy.exe", program_.pe.bytes);
    frmGallery* opened = galleries.openSources({first, second}, kValidatedInfo);
    ASSERT_TRUE(settle(*opened));
    frmGallery& gallery = *opened;
    ASSERT_EQ(gallery.model().foundCount(), 16u);
    chooseView(gallery, gallery::ViewChoice::Icons);
    // Each group is drawn by a member of its own file, at the same place in the other file.
    gallery.repeatsBox().setChecked(false);
    ASSERT_EQ(shownKinds(gallery).size(), 8u);
    for (int row = 0; row < gallery.shown().rowCount(); ++row) {
        const std::size_t item = gallery.shown().itemOfRow(row);
        const engine::FoundImage& image = gallery.model().found(item);
        if (image.kind != ImageKind::IconGroup) continue;
        const std::optional<std::size_t> drawn = gallery.model().drawnMember(item);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(gallery.model().sourceOf(gallery.model().found(*drawn)), gallery.model().sourceOf(image));
    }
    // Repeated across the files too: one group and one bitmap, each counted four times.
    gallery.repeatsBox().setChecked(true);
    waitForRepeats(gallery);
    ASSERT_EQ(shownKinds(gallery), (std::vector<ImageKind>{ImageKind::IconGroup, ImageKind::Bitmap}));
    // Its first place is in the first file, which the cell names first.
    EXPECT_EQ(label(gallery, 0), QStringLiteral("app.exe\n2 サイズ\n32 x 32, 32 bit\nアイコングループ  ×4"));
    EXPECT_TRUE(label(gallery, 1).endsWith(QStringLiteral("  ×4"))) << label(gallery, 1).toStdString();
}

TEST_F(GalleryIcons, WithoutGroupsEachPictureIsACellOfTheIconView) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    chooseView(gallery, gallery::ViewChoice::Icons);
    EXPECT_EQ(gallery.shown().rowCount(), kMixedImages);
}

}  // namespace
}  // namespace gallerytest
