// Start in the main window with "一覧で表示する" checked: the gallery searches instead, with the method
// and validation chosen, while the main window stays as it was left.
#include "tests/gallery/gallery_fixture.h"
#include "tests/support/search_end.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/shown_images.h"
#include "windows/main/frm_imsift.h"

namespace gallerytest {
namespace {

TEST_F(GalleryTest, StartWithTheListCheckedOpensTheGalleryInstead) {
    const std::string path = chooseSource("tool.exe", mixedSource());
    engine::SearchState state;
    frmImsift window(state, desktop.services());
    window.setDropLoop(DropLoop::Manual);
    int viewersShown = 0;
    window.setShowBMP([&](const engine::FoundImage&) -> platform::Form* {
        ++viewersShown;
        return nullptr;
    });
    std::vector<engine::SearchOptions> asked;
    bool searchingMeanwhile = false;
    window.setShowGallery([&](const engine::SearchOptions& options, std::function<void()> ended) {
        asked.push_back(options);
        searchingMeanwhile = window.isSearching() && !window.cmdGO.isEnabled();
        frmGallery* gallery = galleries.open(state, options, [&] { return window.isStopRequested(); });
        QObject::connect(gallery, &frmGallery::searchEnded, gallery, std::move(ended),
                         Qt::SingleShotConnection);
    });
    window.Show();
    ASSERT_TRUE(window.SelectSource(path));
    EXPECT_FALSE(window.view_list.isChecked());
    window.mode_info_Click();
    window.validate_Click();
    window.view_list.action()->trigger();
    EXPECT_TRUE(window.view_list.isChecked());
    const QString message = window.pnlMESG.caption();
    window.cmdGO_Click();
    ASSERT_EQ(asked.size(), 1u);
    // The main window holds Start until the gallery's search has ended.
    EXPECT_FALSE(window.cmdGO.isEnabled());
    ASSERT_TRUE(settle(*galleries.windows().at(0)));
    EXPECT_EQ(asked[0].method, engine::SearchMethod::InfoHeader);
    EXPECT_EQ(asked[0].validation, engine::Validation::On);
    EXPECT_TRUE(searchingMeanwhile);
    EXPECT_EQ(viewersShown, 0);
    EXPECT_EQ(window.pnlMESG.caption(), message);
    EXPECT_TRUE(window.cmdGO.isEnabled());
    ASSERT_EQ(galleries.windows().size(), 1u);
    EXPECT_EQ(galleries.windows()[0]->shown().rowCount(), kMixedImages);

    // Unchecked again, Start shows each image in the viewer as before.
    window.view_list_Click();
    window.cmdGO_Click();
    EXPECT_TRUE(testsupport::waitForSearchEnd(window));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(viewersShown, kMixedImages);
}

}  // namespace
}  // namespace gallerytest
