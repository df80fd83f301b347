// frmGallery, the gallery's window: resizable, titled with its source, it shows its session's images as
// thumbnails with their offset, size, bit count and kind. The user filters by kind and size, selects with
// the mouse and keys, opens the viewer on one image (Return, double-click), saves the selected or all
// shown images into a folder, and saves the list; the session does the work.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/found_image.h"
#include "engine/search_options.h"
#include "engine/search_state.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/form.h"
#include "platform/gui/window_services.h"
#include "windows/gallery/gallery_look.h"
#include "windows/viewer/frm_bmp.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QCheckBox;
class QComboBox;
class QSettings;
class QMenu;
class QMimeData;
class QPoint;
class QLabel;
class QListView;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace platform {
class ElidedLabel;
class Menu;
}  // namespace platform

namespace gallery {
class GalleryCell;
class GalleryModel;
class GallerySession;
class ShownImages;
struct GalleryNotice;
}  // namespace gallery

class frmGallery : public platform::Form {
    Q_OBJECT

  public:
    // A gallery of what a search with `options` finds in the program's chosen source; it keeps its own
    // copy of the source's path, length and save count, so choosing another source in the main window
    // changes nothing here. Nothing is searched until runSearch. It asks the desktop through `services`;
    // each viewer it opens is set up by `viewerSetup` at that moment (by default with the same services).
    frmGallery(const engine::SearchState& program, const engine::SearchOptions& options,
               platform::WindowServices services = {}, std::function<viewer::ViewerSetup()> viewerSetup = {});
    // A gallery of several files and folders (`sources`, local paths), searched in turn as imsift-scan -r
    // searches them; each picture's cell names its source.
    frmGallery(const std::vector<std::string>& sources, const engine::SearchOptions& options,
               platform::WindowServices services = {}, std::function<viewer::ViewerSetup()> viewerSetup = {});
    ~frmGallery() override;

    // Shows the gallery and starts searching its source, filling the grid as images come, and returns at
    // once; searchEnded says when the search has ended: finished, stopped (Stop, Esc, closing the
    // gallery, or `outsideStop` saying so) or failed.
    void startSearch(std::function<bool()> outsideStop = {});

    // Tells whether the search runs.
    bool isSearching() const;
    // Tells whether the running search, or saving, has been asked to stop.
    bool isStopRequested() const;
    // Tells whether nothing runs in the gallery any more: no search, no saving, no viewer.
    bool isIdle() const;

    // Sets the status line's text.
    void showStatus(const QString& text);

    // Draws the thumbnails as `settings` kept them last (the default look where it holds none) and keeps
    // each change of the size control and 実寸 there.
    void useStoredLook(std::unique_ptr<QSettings> settings);
    // How the thumbnails are drawn, as the controls say; setLook sets the controls too.
    gallery::GalleryLook look() const;
    void setLook(const gallery::GalleryLook& look);

    // The handlers of the buttons and menu items.
    void stop_Click();
    void saveSelected_Click();
    void saveAll_Click();
    void exportList_Click();
    void close_Click();
    // Copies the selected pictures: one as its picture and its file, several as files.
    void copy_Click();
    // Selects every shown image of the size of the one in `row`.
    void selectSameSize(int row);
    // The context menu for the point `at` of the grid (open, save, copy, select this size), not shown.
    QMenu* contextMenuAt(const QPoint& at);
    // What a copy or a drag of `images` carries, their files written as Save names them; nothing when
    // they cannot be written (the user is told why).
    std::unique_ptr<QMimeData> sharedPictures(const std::vector<const engine::FoundImage*>& images);
    // Opens a viewer on the image in `row`, beside those already open, and returns at once.
    void openViewer(int row);
    // What a drop of files or folders on the gallery, or its ファイルを開く and フォルダを開く items, opens:
    // a gallery of them (set by whoever opens galleries; without it, the gallery takes no drops).
    void setOpenSources(std::function<void(std::vector<std::string> sources)> open);
    // Opens a gallery of the local files and folders of `urls`; false when there are none.
    bool openDropped(const QList<QUrl>& urls);
    void openFiles_Click();
    void openFolder_Click();

    // What the window shows and works with.
    gallery::GallerySession& session() const { return *m_session; }
    // Every image found, in the order found, and the rows the view shows of them.
    gallery::GalleryModel& model() const;
    gallery::ShownImages& shown() const;
    // The window's parts, for tests and previews.
    QListView& view() const { return *m_view; }
    QComboBox& kindBox() const { return *m_kind; }
    QSpinBox& minWidthBox() const { return *m_minWidth; }
    QSpinBox& minHeightBox() const { return *m_minHeight; }
    QSpinBox& maxWidthBox() const { return *m_maxWidth; }
    QSpinBox& maxHeightBox() const { return *m_maxHeight; }
    QComboBox& orderBox() const { return *m_order; }
    // The view (画像: every picture, the first; アイコン: the program's icons) and whether repeats are
    // hidden in it (each view has its own choice: off for pictures, on for icons at first).
    QComboBox& viewBox() const { return *m_viewChoice; }
    QCheckBox& repeatsBox() const { return *m_hideRepeats; }
    QComboBox& thumbnailSizeBox() const { return *m_thumbnailSize; }
    QCheckBox& trueSizeBox() const { return *m_trueSize; }
    gallery::GalleryCell& cell() const { return *m_cell; }
    // The status line's whole text, and what of it the line shows (shortened with "…" when it is long).
    QString statusText() const;
    QString shownStatusText() const;
    QString countText() const;
    // The images selected, in the order shown.
    std::vector<const engine::FoundImage*> selectedImages() const;

    platform::CommonDialog CMDialog1;

  signals:
    // Emitted once the gallery has been closed and nothing of it runs any more: it may be deleted.
    void finished();
    // Emitted when the search has ended.
    void searchEnded();

  protected:
    void QueryUnload(bool& cancel) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    frmGallery(gallery::GallerySession* session, const QString& title, platform::WindowServices services,
               std::function<viewer::ViewerSetup()> viewerSetup);
    void showContextMenu(const QPoint& at);
    void buildControls();
    void buildMenus();
    // What the session tells reaches the status line, the progress bar, the count and the actions.
    void connectSession();
    void applyFilter();
    // Shows the view chosen, hiding repeats or not as chosen for it.
    void applyView();
    // Takes the look the controls show: cells, grid and thumbnails, and the settings.
    void applyLook();
    void updateActions();
    void updateCount();
    // Asks once for a folder and starts saving `images` into it, with progress and a final message.
    void saveImages(const std::vector<const engine::FoundImage*>& images);
    // The save session of the run (the folder last saved to by any window), as a copy.
    viewer::SaveSession runSaves() const;
    // Keeps `folder` as the run's folder last saved to.
    void keepSavedFolder(const QString& folder) const;
    // Tells whether `folder` is there to save into; one that is not is made once the user agrees.
    bool offerFolder(const QString& folder);
    // Shows how saving or writing the list went.
    void tell(const gallery::GalleryNotice& notice);
    void leave();

    platform::WindowServices m_services;
    std::function<viewer::ViewerSetup()> m_viewerSetup;
    QString m_savingTo;  // the folder being saved into
    gallery::GallerySession* m_session = nullptr;
    gallery::GalleryCell* m_cell = nullptr;
    QListView* m_view = nullptr;
    QAction* m_copy = nullptr;
    QComboBox* m_kind = nullptr;
    QSpinBox* m_minWidth = nullptr;
    QSpinBox* m_minHeight = nullptr;
    QSpinBox* m_maxWidth = nullptr;
    QSpinBox* m_maxHeight = nullptr;
    QComboBox* m_order = nullptr;
    QComboBox* m_viewChoice = nullptr;
    QCheckBox* m_hideRepeats = nullptr;
    // Whether repeats are hidden, by view: pictures as they have always been shown, icons each once.
    bool m_repeatsHiddenIn[2] = {false, true};
    QComboBox* m_thumbnailSize = nullptr;
    QCheckBox* m_trueSize = nullptr;
    std::unique_ptr<QSettings> m_settings;
    platform::ElidedLabel* m_status = nullptr;
    QLabel* m_count = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_close = nullptr;
    std::function<void(std::vector<std::string>)> m_openSources;
    platform::Menu* m_file = nullptr;
    platform::Menu* m_openFiles = nullptr;
    platform::Menu* m_openFolder = nullptr;
    platform::Menu* m_saveSelected = nullptr;
    platform::Menu* m_saveAll = nullptr;
    platform::Menu* m_exportList = nullptr;
    platform::Menu* m_bar = nullptr;
    platform::Menu* m_closeItem = nullptr;
};
