// "一覧を保存": the list as a file, exactly the lines imsift-scan prints for the same search, tab-separated
// or JSON Lines by the name's ending.
#include <QComboBox>

#include "tests/gallery/gallery_fixture.h"
#include "tests/support/search_fixture.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/list_export.h"
#include "windows/gallery/shown_images.h"

namespace gallerytest {
namespace {

// Each test saves a gallery's list through its own export button and reads the file back whole, to
// compare it with what imsift-scan prints for the same source. The queued dialog answer must be in
// place before the export is clicked, because the click asks for the name at once. One test
// compares the bytes in both formats; the other filters first and checks the lines that remain.
std::string textOf(const std::string& path) {
    const samples::Bytes bytes = testsupport::readAll(path);
    return {bytes.begin(), bytes.end()};
}

TEST_F(GalleryTest, TheSavedListIsImsiftScansOutputInTheFormatItsNameAsks) {
    chooseSource("tool.exe", mixedSource());
    struct Case {
        engine::SearchOptions options;
        const char* name;
        bool json;
    };
    // The last two names show that the ending is read without regard to case and that .ndjson
    // counts as JSON Lines just as .jsonl does.
    const Case cases[] = {
        {kValidatedInfo, "list.tsv", false},
        {kValidatedInfo, "list.jsonl", true},
        {{engine::SearchMethod::FileHeader, engine::Validation::Off, std::nullopt}, "plain.TSV", false},
        {{engine::SearchMethod::InfoHeader, engine::Validation::Off, std::nullopt}, "plain.ndjson", true},
    };
    for (const Case& c : cases) {
        frmGallery& gallery = openGallery(c.options);
        const std::string path = (folder.path() / c.name).string();
        answerDialogs({QString::fromStdString(path)});
        gallery.exportList_Click();
        std::vector<std::string> args = scanFlags(c.options);
        // The gallery learns the format from the name alone, while the scan has to be told by a
        // flag.
        if (c.json) args.push_back("--json");
        args.push_back(sourcePath);
        EXPECT_EQ(textOf(path), runImsiftScan(args).out) << c.name;
        EXPECT_TRUE(gallery.statusText().startsWith(
            QStringLiteral("%1 件の一覧を保存しました").arg(gallery.shown().rowCount())))
            << gallery.statusText().toStdString();
        gallery.close_Click();
    }
}

TEST_F(GalleryTest, TheSavedListHoldsTheShownImagesAndReplacesAnOldList) {
    chooseSource("tool.exe", mixedSource());
    frmGallery& gallery = openGallery(kValidatedInfo);
    // The old line makes replacement visible: had the export appended to it, the count below would
    // be 4 newlines, not 3.
    const std::string path = folder.write("list.tsv", {'o', 'l', 'd', '\n'});
    gallery.kindBox().setCurrentIndex(2);  // the three bitmaps, not the icon
    answerDialogs({QString::fromStdString(path)});
    gallery.exportList_Click();
    const std::string all = runImsiftScan({"--method", "info", "--validate", sourcePath}).out;
    const std::string list = textOf(path);
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 3);
    std::size_t at = 0;
    // Each line is looked up together with its newline, so a line cut short at its end would not
    // match.
    for (std::size_t end; (end = list.find('\n', at)) != std::string::npos; at = end + 1) {
        EXPECT_NE(all.find(list.substr(at, end - at + 1)), std::string::npos);
    }
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().action, platform::DialogAction::SaveAs);
    EXPECT_NE(dialogs.back().flags & platform::kFlagOverwritePrompt, 0);
}

}  // namespace
}  // namespace gallerytest
