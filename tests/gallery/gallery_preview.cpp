// A manual tool for looking at the gallery as a person would (under xvfb-run, with a screenshot): the
// gallery of SOURCE with validation by the information header (or the plain file-header method with
// "plain"); "filtered" then keeps icons of at least 32 x 32 and selects three of them, Ctrl-clicked;
// "viewers" opens viewers on the first three images; "menu" sorts by size, hides what is larger than
// 48 x 48 and shows one picture's context menu; "large" draws the thumbnails at 192 px, "true" at 128 px
// and 実寸; "icons" shows the icon view (repeats hidden) and "group" opens the first group there on its
// members. A folder as SOURCE opens a gallery of every file under it. The gallery stays up until it is
// closed.
// Usage: gallery_preview SOURCE [all|filtered|plain|viewers|menu|large|true|icons|group]
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/search_state.h"
#include "platform/gui/toolkit_texts.h"
#include "windows/gallery/frm_gallery.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/shown_images.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    (void)platform::installJapaneseToolkitTexts();
    if (argc < 2) {
        std::fprintf(stderr, "usage: gallery_preview SOURCE [all|filtered|plain|viewers]\n");
        return 2;
    }
    const QString scene = app.arguments().value(2, QStringLiteral("all"));
    engine::SearchState state;
    state.SourcePath = argv[1];
    std::error_code error;
    state.SourceLength = static_cast<std::int64_t>(std::filesystem::file_size(state.SourcePath, error));
    engine::SearchOptions options;
    if (scene != u"plain") {
        options.method = engine::SearchMethod::InfoHeader;
        options.validation = engine::Validation::On;
    }
    const std::unique_ptr<frmGallery> shown =
        std::filesystem::is_directory(state.SourcePath)
            ? std::make_unique<frmGallery>(std::vector<std::string>{state.SourcePath}, options)
            : std::make_unique<frmGallery>(state, options);
    frmGallery& gallery = *shown;
    gallery.setLeft(0);
    gallery.setTop(0);
    gallery.startSearch();
    // The looks are taken once the search has ended.
    while (gallery.isSearching()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    if (scene == u"filtered") {
        gallery.kindBox().setCurrentIndex(3);
        gallery.minWidthBox().setValue(32);
        gallery.minHeightBox().setValue(32);
        QListView& view = gallery.view();
        for (const int row : {1, 3, 4}) {
            const QRect cell = view.visualRect(gallery.shown().index(row));
            QTest::mouseClick(view.viewport(), Qt::LeftButton,
                              row == 1 ? Qt::NoModifier : Qt::ControlModifier, cell.center());
        }
    }
    if (scene == u"menu") {
        // Sorted by size, none larger than 48 x 48, and the context menu of one picture.
        gallery.orderBox().setCurrentIndex(1);
        gallery.maxWidthBox().setValue(48);
        gallery.maxHeightBox().setValue(48);
        QListView& view = gallery.view();
        view.doItemsLayout();
        const QPoint at = view.visualRect(gallery.shown().index(7)).center();
        QMenu* menu = gallery.contextMenuAt(at);
        menu->popup(view.viewport()->mapToGlobal(view.visualRect(gallery.shown().index(7)).center()));
    }
    if (scene == u"large") gallery.setLook({192, false});
    if (scene == u"true") gallery.setLook({128, true});
    if (scene == u"icons" || scene == u"group") {
        gallery.viewBox().setCurrentIndex(1);
        // The shot is taken once every picture is known to repeat another or not.
        while (gallery.model().repeats().settledCount() < gallery.model().foundCount())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        for (int row = 0; scene == u"group" && row < gallery.shown().rowCount(); ++row) {
            if (gallery.shown().imageOfRow(row).members > 0) {
                gallery.openViewer(row);
                break;
            }
        }
    }
    if (scene == u"viewers") {
        for (int row = 0; row < 3 && row < gallery.shown().rowCount(); ++row) gallery.openViewer(row);
    }
    QObject::connect(&gallery, &frmGallery::finished, &app, &QApplication::quit);
    return app.exec();
}
