// frmGallery: its controls, the filter, the selection, the viewer, and the dialogs and boxes of saving
// and the list.
#include "windows/gallery/frm_gallery.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/image_extraction.h"
#include "platform/file_services.h"
#include "platform/gui/elided_label.h"
#include "platform/gui/local_path.h"
#include "platform/gui/menu.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/twips.h"
#include "platform/japanese_reason.h"
#include "platform/new_file.h"
#include "resources/icons.h"
#include "windows/gallery/gallery_cell.h"
#include "windows/gallery/gallery_filter.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/gallery_session.h"
#include "windows/gallery/gallery_view.h"
#include "windows/gallery/group_window.h"
#include "windows/gallery/shown_images.h"
#include "windows/gallery/thumbnail_loader.h"
#include "windows/status_texts/search_messages.h"
#include "windows/viewer/frm_bmp.h"

namespace {

// How far each viewer opened from the gallery lies from the one before, and how many go down before the
// next starts again at the grid's corner.
constexpr int kCascadeStepPx = 28;
// With a step of 28 pixels the offsets run from 0 to 196, and the ninth viewer is back at 0.
constexpr int kCascadeDepth = 8;

// Sizes the filter takes, in pixels; a header may claim more, but no picture worth a look has it.
constexpr int kLargestFilterSide = 1 << 16;

}  // namespace

namespace {

// The caption's name for several sources: the first, and how many more.
QString sourcesTitle(const std::vector<std::string>& sources) {
    // Three sources give the first path followed by "ほか 2 件".
    if (sources.empty()) return {};
    QString title = platform::fromLocalPath(sources.front());
    if (sources.size() > 1) title += QStringLiteral(" ほか %1 件").arg(sources.size() - 1);
    return title;
}

}  // namespace

// For the source of the main window's program state. Like the constructor below it, it only makes
// the session and the title and leaves the building to the private constructor.
frmGallery::frmGallery(const engine::SearchState& program, const engine::SearchOptions& options,
                       platform::WindowServices services, std::function<viewer::ViewerSetup()> viewerSetup)
    : frmGallery(new gallery::GallerySession(program, options, {}),
                 platform::fromLocalPath(program.SourcePath), std::move(services), std::move(viewerSetup)) {}

frmGallery::frmGallery(const std::vector<std::string>& sources, const engine::SearchOptions& options,
                       platform::WindowServices services, std::function<viewer::ViewerSetup()> viewerSetup)
    : frmGallery(new gallery::GallerySession(sources, options, {}), sourcesTitle(sources),
                 std::move(services), std::move(viewerSetup)) {}

// The order of the body matters. The controls ask the session for its model, the session's signals
// act on finished controls, and the first updateActions touches both the menu items and the
// buttons.
frmGallery::frmGallery(gallery::GallerySession* session, const QString& title,
                       platform::WindowServices services, std::function<viewer::ViewerSetup()> viewerSetup)
    : platform::Form(platform::BorderStyle::Sizable),
      CMDialog1(this),
      m_services(std::move(services)),
      m_viewerSetup(std::move(viewerSetup)),
      m_session(session) {
    // The session arrives as a plain pointer. From here on it is a child of the window, and Qt
    // deletes it along with the window.
    m_session->setParent(this);
    setObjectName(QStringLiteral("frmGallery"));
    // The dialog member gets its services before any menu item can open it; every dialog of this
    // window goes through that one object.
    m_services.serve(CMDialog1);
    setCaption(QStringLiteral("一覧 - ") + title);
    setIcon(mainWindowIcon());
    setClientSize(13500, 9600);
    // Small enough for any screen, large enough that the filters and the buttons stay whole.
    setMinimumSize(560, 320);
    buildMenus();
    buildControls();
    connectSession();
    updateCount();
    updateActions();
}

frmGallery::~frmGallery() = default;

// The model and the filtered view of it belong to the session; the window only refers to them. Row
// numbers from the grid are rows of shown(), not of model().
gallery::GalleryModel& frmGallery::model() const { return m_session->images(); }

gallery::ShownImages& frmGallery::shown() const { return m_session->shown(); }

bool frmGallery::isSearching() const { return m_session->isSearching(); }

bool frmGallery::isStopRequested() const { return m_session->isStopRequested(); }

bool frmGallery::isIdle() const { return m_session->isIdle(); }

// Items are kept as members where updateActions has to enable or disable them later. They are all
// created enabled or not as Menu decides; the constructor's updateActions call sets the true
// state.
void frmGallery::buildMenus() {
    m_file = new platform::Menu(*this, QStringLiteral("ﾌｧｲﾙ(&F)..."));
    m_openFiles = new platform::Menu(*m_file, QStringLiteral("ファイルを開く(&I)..."));
    m_openFolder = new platform::Menu(*m_file, QStringLiteral("フォルダを開く(&O)..."));
    new platform::Menu(*m_file, QStringLiteral("-"));
    m_saveSelected = new platform::Menu(*m_file, QStringLiteral("選択した画像を保存(&S)..."));
    m_saveAll = new platform::Menu(*m_file, QStringLiteral("すべて保存(&A)..."));
    m_exportList = new platform::Menu(*m_file, QStringLiteral("一覧を保存(&E)..."));
    m_bar = new platform::Menu(*m_file, QStringLiteral("-"));
    m_closeItem = new platform::Menu(*m_file, QStringLiteral("閉じる(&C)"));
    connect(m_openFiles, &platform::Menu::Click, this, &frmGallery::openFiles_Click);
    connect(m_openFolder, &platform::Menu::Click, this, &frmGallery::openFolder_Click);
    connect(m_saveSelected, &platform::Menu::Click, this, &frmGallery::saveSelected_Click);
    connect(m_saveAll, &platform::Menu::Click, this, &frmGallery::saveAll_Click);
    connect(m_exportList, &platform::Menu::Click, this, &frmGallery::exportList_Click);
    connect(m_closeItem, &platform::Menu::Click, this, &frmGallery::close_Click);
}

// Creates and fills every control first and connects the signals last, so that setting the
// starting values does not run applyFilter, applyView or applyLook on a half-built window.
void frmGallery::buildControls() {
    QWidget* client = clientArea();
    auto* layout = new QVBoxLayout(client);

    auto* filters = new QHBoxLayout;
    m_kind = new QComboBox(client);
    m_kind->setObjectName(QStringLiteral("kind"));
    m_kind->setAccessibleName(QStringLiteral("種類"));
    // The position in this box is the position in kindChoices(); applyFilter looks the kind up by
    // it.
    for (const gallery::KindChoice& choice : gallery::kindChoices())
        m_kind->addItem(QString::fromUtf8(choice.caption));
    m_minWidth = new QSpinBox(client);
    m_minWidth->setObjectName(QStringLiteral("minWidth"));
    m_minWidth->setAccessibleName(QStringLiteral("最小の幅"));
    m_minHeight = new QSpinBox(client);
    m_minHeight->setObjectName(QStringLiteral("minHeight"));
    m_minHeight->setAccessibleName(QStringLiteral("最小の高さ"));
    m_maxWidth = new QSpinBox(client);
    m_maxWidth->setObjectName(QStringLiteral("maxWidth"));
    m_maxWidth->setAccessibleName(QStringLiteral("最大の幅"));
    m_maxHeight = new QSpinBox(client);
    m_maxHeight->setObjectName(QStringLiteral("maxHeight"));
    m_maxHeight->setAccessibleName(QStringLiteral("最大の高さ"));
    // 0 at the start of each: no upper limit, as the gallery has always shown.
    m_maxWidth->setSpecialValueText(QStringLiteral("制限なし"));
    m_maxHeight->setSpecialValueText(QStringLiteral("制限なし"));
    m_order = new QComboBox(client);
    m_order->setObjectName(QStringLiteral("order"));
    m_order->setAccessibleName(QStringLiteral("並べ替え"));
    // The captions must follow the order of gallery::SortOrder, as the chosen position is cast
    // straight to it.
    for (const char* caption : {"見つかった順", "大きさ順", "種類順", "ビット数順"})
        m_order->addItem(QString::fromUtf8(caption));
    m_viewChoice = new QComboBox(client);
    m_viewChoice->setObjectName(QStringLiteral("view"));
    m_viewChoice->setAccessibleName(QStringLiteral("表示"));
    // In the order of ViewChoice.
    for (const char* caption : {"画像", "アイコン"}) m_viewChoice->addItem(QString::fromUtf8(caption));
    m_hideRepeats = new QCheckBox(QStringLiteral("重複を隠す(&D)"), client);
    m_hideRepeats->setObjectName(QStringLiteral("hideRepeats"));
    m_thumbnailSize = new QComboBox(client);
    m_thumbnailSize->setObjectName(QStringLiteral("thumbnailSize"));
    m_thumbnailSize->setAccessibleName(QStringLiteral("縮小画像の大きさ"));
    for (const int side : gallery::kThumbnailSides) {
        // The side in pixels travels with the item as its data, so look() and setLook() work with
        // the number and not with the caption or the position.
        m_thumbnailSize->addItem(QStringLiteral("%1 px").arg(side), side);
        if (side == gallery::kDefaultThumbnailSide)
            m_thumbnailSize->setCurrentIndex(m_thumbnailSize->count() - 1);
    }
    m_trueSize = new QCheckBox(QStringLiteral("実寸(&U)"), client);
    m_trueSize->setObjectName(QStringLiteral("trueSize"));
    m_trueSize->setToolTip(QStringLiteral("画像をそれぞれの大きさで表示します (枠より大きいものは縮小)"));
    // A spin box stops at 99 unless given a range. Its special text stands for the lowest value,
    // which is why the range must begin at 0 for the upper limits to read as unlimited.
    for (QSpinBox* box : {m_minWidth, m_minHeight, m_maxWidth, m_maxHeight}) {
        box->setRange(0, kLargestFilterSide);
        box->setSuffix(QStringLiteral(" px"));
    }
    // Two rows, so that no caption is cut in a window of the usual width.
    auto* limits = new QHBoxLayout;
    // The buddy link makes the letter marked with & in the caption move the focus to the field.
    // The minimum width keeps the layout from squeezing the caption.
    const auto addLabelled = [&](QHBoxLayout* row, const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, client);
        label->setBuddy(field);
        label->setMinimumWidth(label->sizeHint().width());
        row->addWidget(label);
        row->addWidget(field);
        row->addSpacing(12);
    };
    addLabelled(filters, QStringLiteral("種類(&K):"), m_kind);
    addLabelled(filters, QStringLiteral("最小の幅(&W):"), m_minWidth);
    addLabelled(filters, QStringLiteral("最小の高さ(&H):"), m_minHeight);
    addLabelled(filters, QStringLiteral("並べ替え(&R):"), m_order);
    addLabelled(limits, QStringLiteral("最大の幅(&X):"), m_maxWidth);
    addLabelled(limits, QStringLiteral("最大の高さ(&Y):"), m_maxHeight);
    addLabelled(limits, QStringLiteral("大きさ(&T):"), m_thumbnailSize);
    limits->addWidget(m_trueSize);
    addLabelled(limits, QStringLiteral("表示(&V):"), m_viewChoice);
    limits->addWidget(m_hideRepeats);
    filters->addStretch(1);
    limits->addStretch(1);
    layout->addLayout(filters);
    layout->addLayout(limits);

    // The view does not take ownership of its delegate, so the window is made its parent.
    m_cell = new gallery::GalleryCell(this);
    // A gallery of several sources names each picture's above its offset.
    if (m_session->searchesSeveral()) m_cell->setLabelLines(4);
    // The number of label lines has to be settled before this point, because the grid size and the
    // scroll step below are taken from the cell's size.
    auto* grid = new gallery::GalleryView(client);
    // Dragged out, the selected pictures arrive as files named as Save names them.
    grid->setDragData([this]() -> std::unique_ptr<QMimeData> { return sharedPictures(selectedImages()); });
    m_view = grid;
    m_view->setObjectName(QStringLiteral("images"));
    m_view->setAccessibleName(QStringLiteral("見つかった画像"));
    // List mode by itself runs downwards in one column. The flow, wrapping and resize settings
    // that follow turn it into rows that are laid out again when the window changes width.
    m_view->setViewMode(QListView::ListMode);
    m_view->setFlow(QListView::LeftToRight);
    m_view->setWrapping(true);
    m_view->setResizeMode(QListView::Adjust);
    // One size for every cell lets the view place 150,000 of them without asking each.
    m_view->setUniformItemSizes(true);
    m_view->setGridSize(m_cell->cellSize());
    m_view->setItemDelegate(m_cell);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scrolling goes by pixels, so the step must be given: a quarter of a cell, for example 40
    // pixels for a cell 160 high.
    m_view->verticalScrollBar()->setSingleStep(m_cell->cellSize().height() / 4);
    // Setting the model also gives the view its selection model, so this has to come before
    // anything that asks for the selection, and a later change of model would lose the connection
    // made below.
    m_view->setModel(&shown());
    layout->addWidget(m_view, 1);

    auto* bottom = new QHBoxLayout;
    m_status = new platform::ElidedLabel(client);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setMinimumWidth(80);
    m_count = new QLabel(client);
    m_count->setObjectName(QStringLiteral("count"));
    m_progress = new QProgressBar(client);
    // A provisional range; the session sends its own maximum with each progress signal.
    m_progress->setRange(0, gallery::kProgressSteps);
    m_progress->setValue(0);
    m_progress->setFixedWidth(160);
    m_progress->setAccessibleName(QStringLiteral("進行状況"));
    m_stop = new QPushButton(QStringLiteral("&Stop"), client);
    m_stop->setObjectName(QStringLiteral("stop"));
    m_close = new QPushButton(QStringLiteral("&Close"), client);
    m_close->setObjectName(QStringLiteral("close"));
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_count);
    bottom->addWidget(m_progress);
    bottom->addWidget(m_stop);
    bottom->addWidget(m_close);
    layout->addLayout(bottom);

    // Esc stops a search or a saving here, as it does in the main window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &frmGallery::stop_Click);
    connect(m_stop, &QPushButton::clicked, this, &frmGallery::stop_Click);
    connect(m_close, &QPushButton::clicked, this, &frmGallery::close_Click);
    // Each change filters at once; there is no button to apply. While a number is typed, every
    // digit counts as a change.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &frmGallery::applyFilter);
    connect(m_minWidth, &QSpinBox::valueChanged, this, &frmGallery::applyFilter);
    connect(m_minHeight, &QSpinBox::valueChanged, this, &frmGallery::applyFilter);
    connect(m_maxWidth, &QSpinBox::valueChanged, this, &frmGallery::applyFilter);
    connect(m_maxHeight, &QSpinBox::valueChanged, this, &frmGallery::applyFilter);
    connect(m_viewChoice, &QComboBox::currentIndexChanged, this, [this] {
        // Each view keeps its own choice of repeats.
        const QSignalBlocker quiet(m_hideRepeats);
        m_hideRepeats->setChecked(m_repeatsHiddenIn[std::clamp(m_viewChoice->currentIndex(), 0, 1)]);
        applyView();
    });
    connect(m_hideRepeats, &QCheckBox::toggled, this, [this](bool hidden) {
        // Remembered under the view now chosen, so going to the icons and back brings each view's
        // own tick again. The clamp turns the -1 of an empty box into 0.
        m_repeatsHiddenIn[std::clamp(m_viewChoice->currentIndex(), 0, 1)] = hidden;
        applyView();
    });
    connect(m_thumbnailSize, &QComboBox::currentIndexChanged, this, &frmGallery::applyLook);
    connect(m_trueSize, &QCheckBox::toggled, this, &frmGallery::applyLook);
    connect(m_order, &QComboBox::currentIndexChanged, this,
            [this](int at) { shown().setOrder(static_cast<gallery::SortOrder>(at)); });
    // Ctrl+C and the context menu copy the selected pictures; the menu also opens, saves and selects.
    m_copy = new QAction(QStringLiteral("コピー(&C)"), m_view);
    m_copy->setShortcut(QKeySequence::Copy);
    // Limited to the grid, so that Ctrl+C in a spin box still copies the text of that field.
    m_copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_view->addAction(m_copy);
    connect(m_copy, &QAction::triggered, this, &frmGallery::copy_Click);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &frmGallery::showContextMenu);
    connect(m_view, &QListView::activated, this,
            [this](const QModelIndex& index) { openViewer(index.row()); });
    // Both the count line and the save items depend on the selection, so each change of it
    // refreshes the two together.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        updateCount();
        updateActions();
    });
    // Thumbnails asked for cells that have scrolled away are not worth making; those in view ask again.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { m_session->loader().dropPending(); });

    // The focus chain starts at the grid and then goes through the filters, not from top to bottom
    // as the window is laid out.
    setTabOrder({m_view, m_kind, m_minWidth, m_minHeight, m_order, m_maxWidth, m_maxHeight, m_thumbnailSize,
                 m_trueSize, m_viewChoice, m_hideRepeats, m_stop, m_close});
}

void frmGallery::connectSession() {
    connect(m_session, &gallery::GallerySession::statusChanged, this, &frmGallery::showStatus);
    connect(m_session, &gallery::GallerySession::progressChanged, this, [this](int value, int maximum) {
        // The range goes first: a progress bar ignores a value outside its present range, so a
        // larger new maximum would otherwise lose its value.
        m_progress->setRange(0, maximum);
        m_progress->setValue(value);
    });
    connect(m_session, &gallery::GallerySession::imagesAdded, this, &frmGallery::updateCount);
    connect(m_session, &gallery::GallerySession::repeatsTold, this, [this] {
        updateCount();
        updateActions();
    });
    connect(m_session, &gallery::GallerySession::activityChanged, this, &frmGallery::updateActions);
    connect(m_session, &gallery::GallerySession::searchEnded, this, &frmGallery::searchEnded);
    connect(m_session, &gallery::GallerySession::savingEnded, this,
            [this](const gallery::GalleryNotice& notice) {
                // A folder that ended in a warning is not proposed again. The session does not say
                // where it saved, so the folder comes from m_savingTo, noted when the saving
                // began.
                if (notice.tone != gallery::GalleryNotice::Tone::Warning) keepSavedFolder(m_savingTo);
                tell(notice);
            });
    connect(m_session, &gallery::GallerySession::finished, this, &frmGallery::finished);
}

// The window is shown, with the focus in the grid, before the search begins. `outsideStop` is
// handed on to the session untouched.
void frmGallery::startSearch(std::function<bool()> outsideStop) {
    Show(platform::ShowMode::Modeless);
    m_view->setFocus();
    m_session->startSearch(std::move(outsideStop));
}

void frmGallery::showStatus(const QString& text) {
    // Too long for the line, the source's path loses folders first, so the reason after it stays whole.
    const QString source = platform::fromLocalPath(m_session->sourcePath());
    // The empty source is handled apart because searching for an empty text would report a match
    // at 0. With no match the label gets an empty span and has no preferred part to shorten.
    const qsizetype at = source.isEmpty() ? -1 : text.indexOf(source);
    m_status->setFullText(text, at >= 0 ? platform::TextSpan{at, source.size()} : platform::TextSpan{});
}

gallery::GalleryLook frmGallery::look() const {
    return {m_thumbnailSize->currentData().toInt(), m_trueSize->isChecked()};
}

void frmGallery::setLook(const gallery::GalleryLook& look) {
    // A stored side that is no longer among the choices gives -1, and the present size then stays.
    const int at = m_thumbnailSize->findData(look.thumbnailSide);
    {
        // One change, taken once below.
        const QSignalBlocker sizeQuiet(m_thumbnailSize);
        const QSignalBlocker trueQuiet(m_trueSize);
        if (at >= 0) m_thumbnailSize->setCurrentIndex(at);
        m_trueSize->setChecked(look.trueSize);
    }
    applyLook();
}

void frmGallery::useStoredLook(std::unique_ptr<QSettings> settings) {
    // The old settings are let go first; otherwise setLook below would write the newly loaded look
    // into them. Passing null therefore simply ends the storing.
    m_settings.reset();
    if (settings == nullptr) return;
    setLook(gallery::loadLook(*settings));
    // Taken only now, so that restoring the look writes nothing back.
    m_settings = std::move(settings);
}

// Carries the look through cell, grid, layout and session in that order. Each step uses the result
// of the one before: the grid size comes from the cell, and the layout from the grid size.
void frmGallery::applyLook() {
    const gallery::GalleryLook now = look();
    m_cell->setThumbnailSide(now.thumbnailSide);
    m_view->setGridSize(m_cell->cellSize());
    m_view->verticalScrollBar()->setSingleStep(m_cell->cellSize().height() / 4);
    // Laid out before the thumbnails are forgotten: a paint over the old layout would ask for the
    // thumbnails of cells that are about to leave the view.
    m_view->doItemsLayout();
    // Only the cells in view ask for their thumbnails again, so a change costs a screenful.
    m_session->setLook(now);
    m_view->viewport()->update();
    // Without settings the look lasts only as long as the window.
    if (m_settings != nullptr) gallery::saveLook(*m_settings, now);
}

// The whole text, even when the line has no room for it; shownStatusText gives what is visible,
// shortened where needed.
QString frmGallery::statusText() const { return m_status->fullText(); }

QString frmGallery::shownStatusText() const { return m_status->text(); }

QString frmGallery::countText() const { return m_count->text(); }

// Reads all the fields afresh on every change, so no field can be out of step with the filter. A
// maximum of 0 is passed on as it is and means no limit.
void frmGallery::applyFilter() {
    gallery::GalleryFilter filter;
    const auto choices = gallery::kindChoices();
    // With no kind chosen the position is -1, and the filter keeps its default kind.
    if (const int at = m_kind->currentIndex(); at >= 0 && static_cast<std::size_t>(at) < choices.size()) {
        filter.kind = choices[static_cast<std::size_t>(at)].kind;
    }
    filter.minWidth = m_minWidth->value();
    filter.minHeight = m_minHeight->value();
    filter.maxWidth = m_maxWidth->value();
    filter.maxHeight = m_maxHeight->value();
    // Requests still waiting are for cells of the old arrangement. They go before the filter
    // changes, so those made by the new arrangement are kept.
    m_session->loader().dropPending();
    // The selection stays on the images that stay shown: the proxy tells the view which rows went.
    shown().setFilter(filter);
    // The number of shown rows has changed, and both the count line and the item for saving
    // everything depend on it.
    updateCount();
    updateActions();
}

void frmGallery::applyView() {
    const auto view = static_cast<gallery::ViewChoice>(std::clamp(m_viewChoice->currentIndex(), 0, 1));
    // The tick box is not read here; the remembered choice is, which both callers have brought up
    // to date or left as it was for this view.
    const bool hidden = m_repeatsHiddenIn[static_cast<int>(view)];
    // Repeats are told apart only once they are to be hidden, and then off this thread.
    if (hidden) m_session->findRepeats();
    m_session->loader().dropPending();
    shown().setView(view);
    shown().setRepeatsHidden(hidden);
    updateCount();
    updateActions();
}

// Gives pointers to the found images, not copies, for the rows of the grid's selection.
std::vector<const engine::FoundImage*> frmGallery::selectedImages() const {
    return shown().imagesOf(m_view->selectionModel()->selection());
}

void frmGallery::updateCount() {
    qsizetype selected = 0;
    // Added up by ranges instead of listing each cell, which stays quick with a very large
    // selection: rows 0 to 9 and 20 to 24 give 10 + 5 = 15.
    for (const QItemSelectionRange& range : m_view->selectionModel()->selection()) selected += range.height();
    // The found count comes from the model and the shown count from the filtered view. With 120
    // found, 30 shown and 2 selected the line reads 画像 120 件、表示 30 件、選択 2 件.
    QString text = QStringLiteral("画像 %1 件").arg(model().foundCount());
    if (!shown().showsAll()) text += QStringLiteral("、表示 %1 件").arg(shown().rowCount());
    if (selected > 0) text += QStringLiteral("、選択 %1 件").arg(selected);
    // Repeats hidden but not all told apart yet: those not told are shown meanwhile.
    if (shown().repeatsHidden() && model().repeats().settledCount() < model().foundCount())
        text += QStringLiteral("、重複を確認中 %1 / %2")
                    .arg(model().repeats().settledCount())
                    .arg(model().foundCount());
    m_count->setText(text);
}

// The one place that decides what can be pressed. It is called after every change of activity,
// selection, filter, view and open function, so a new condition belongs here and not in the
// callers.
void frmGallery::updateActions() {
    const bool running = m_session->isSearching() || m_session->isSaving();
    // Stop goes grey as soon as a stop has been asked for, though the work may still be running
    // down.
    m_stop->setEnabled(running && !m_session->isStopRequested());
    const bool idle = m_session->canSave();
    m_saveSelected->setEnabled(idle && m_view->selectionModel()->hasSelection());
    m_saveAll->setEnabled(idle && shown().rowCount() > 0);
    m_exportList->setEnabled(idle);
    // Opening depends only on having a function to hand the sources to, not on whether a search or
    // a saving is running.
    m_openFiles->setEnabled(static_cast<bool>(m_openSources));
    m_openFolder->setEnabled(static_cast<bool>(m_openSources));
}

// An empty function turns the whole feature off: no drops are accepted and both open items are
// disabled.
void frmGallery::setOpenSources(std::function<void(std::vector<std::string>)> open) {
    m_openSources = std::move(open);
    setAcceptDrops(static_cast<bool>(m_openSources));
    updateActions();
}

bool frmGallery::openDropped(const QList<QUrl>& urls) {
    std::vector<std::string> sources;
    for (const QUrl& url : urls) {
        // Links that are not local files are passed over: a web link dropped together with one
        // file opens that one file. False means nothing was opened, and the caller leaves the drop
        // unaccepted.
        if (url.isLocalFile()) sources.push_back(platform::toLocalPath(url.toLocalFile()));
    }
    if (sources.empty() || !m_openSources) return false;
    m_openSources(std::move(sources));
    return true;
}

void frmGallery::dragEnterEvent(QDragEnterEvent* event) {
    // Files from elsewhere; the gallery's own pictures dragged over it are not sources.
    if (m_openSources && event->source() == nullptr && event->mimeData()->hasUrls()) {
        // Without accepting here, Qt would not deliver the drop itself. The source is null only
        // for drags that began in another program.
        event->acceptProposedAction();
        return;
    }
    platform::Form::dragEnterEvent(event);
}

void frmGallery::dropEvent(QDropEvent* event) {
    // The origin is tested again, and before openDropped, since that call already opens the
    // sources.
    if (event->source() == nullptr && openDropped(event->mimeData()->urls())) {
        event->acceptProposedAction();
        return;
    }
    platform::Form::dropEvent(event);
}

void frmGallery::openFiles_Click() {
    // Calling an empty std::function would throw, so this holds even if the click comes while the
    // item should be disabled.
    if (!m_openSources) return;
    // All the dialogs share CMDialog1, which keeps what the last use left in it. Each user
    // therefore sets every property it relies on.
    CMDialog1.setFlags(platform::kFlagAllowMultiSelect);
    CMDialog1.setFilter(
        QStringLiteral("プログラムとライブラリ (*.EXE;*.DLL;*.OCX;*.CPL;*.SCR;*.ICL;*.SYS)|"
                       "*.EXE;*.DLL;*.OCX;*.CPL;*.SCR;*.ICL;*.SYS|All Files(*.*)|*.*"));
    CMDialog1.setFilterIndex(1);
    CMDialog1.setCancelError(true);
    CMDialog1.setDialogTitle(QStringLiteral("画像を探すファイルを選ぶ"));
    // The closing slash makes the proposal a folder with an empty file name; without it the last
    // folder would be taken for a file.
    CMDialog1.setFileName(m_session->proposedFolder({}) + u'/');
    try {
        // With the cancel error switched on, a cancel arrives as an exception, and the handler
        // leaves before any name is read.
        CMDialog1.setAction(platform::DialogAction::Open);
    } catch (const platform::DialogCancelled&) {
        return;
    }
    std::vector<std::string> sources;
    for (const QString& name : CMDialog1.FileNames()) sources.push_back(platform::toLocalPath(name));
    m_openSources(sources);
}

void frmGallery::openFolder_Click() {
    if (!m_openSources) return;
    // Clears the multiple selection flag and, on the next line, the file filter that
    // openFiles_Click or the list dialog may have left.
    CMDialog1.setFlags(0);
    CMDialog1.setFilter(QString());
    CMDialog1.setCancelError(true);
    CMDialog1.setDialogTitle(QStringLiteral("画像を探すフォルダを選ぶ"));
    CMDialog1.setFileName(m_session->proposedFolder({}));
    try {
        CMDialog1.setAction(platform::DialogAction::Folder);
    } catch (const platform::DialogCancelled&) {
        return;
    }
    m_openSources({platform::toLocalPath(CMDialog1.FileName())});
}

void frmGallery::stop_Click() {
    // The viewers stay: the search never waits for them.
    (void)m_session->requestStop();
}

// Writes the pictures out as files and wraps them for the clipboard or a drag; both callers share
// it. Null means nothing to share, either because no image was given or because a failure has
// already been shown in a box.
std::unique_ptr<QMimeData> frmGallery::sharedPictures(const std::vector<const engine::FoundImage*>& images) {
    if (images.empty()) return nullptr;
    try {
        return platform::pictureMimeData(m_session->filesToShare(images));
    } catch (const platform::FileError& error) {
        m_services.MsgBox(this, m_session->failureText(error, QStringLiteral("画像をコピーできません: ")),
                          caption(), platform::MsgBoxStyle::Exclamation);
    }
    return nullptr;
}

// The clipboard takes over the data, hence the release. When there is nothing to copy, or making
// the files failed, its old content stays.
void frmGallery::copy_Click() {
    if (std::unique_ptr<QMimeData> data = sharedPictures(selectedImages()))
        QGuiApplication::clipboard()->setMimeData(data.release());
}

// Works on the shown images only, where position i is row i of the grid; pictures hidden by the
// filter are not selected. A row of -1 or past the end does nothing.
void frmGallery::selectSameSize(int row) {
    const std::vector<const engine::FoundImage*> images = shown().shownImages();
    if (row < 0 || static_cast<std::size_t>(row) >= images.size()) return;
    const engine::FoundImage& like = *images[static_cast<std::size_t>(row)];
    // Collected first and applied in one call, so the count line and the menu items are refreshed
    // once and not for every cell.
    QItemSelection same;
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[i]->width == like.width && images[i]->height == like.height) {
            const QModelIndex index = shown().index(static_cast<int>(i), 0);
            same.select(index, index);
        }
    }
    m_view->selectionModel()->select(same, QItemSelectionModel::ClearAndSelect);
}

QMenu* frmGallery::contextMenuAt(const QPoint& at) {
    const QModelIndex index = m_view->indexAt(at);
    // A right click on a picture outside the selection selects that one alone, while a click
    // inside a selection keeps it, so that the menu can act on all of it.
    if (index.isValid() && !m_view->selectionModel()->isSelected(index)) {
        m_view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        // Moves the keyboard position to the clicked cell without touching the selection just
        // made.
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    auto* menu = new QMenu(this);
    // A new menu is built for each click and deletes itself on closing. The copy action outlives
    // it, since it belongs to the grid and is only lent to the menu.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's actions hold this row number; -1 stands for a click on empty ground and disables
    // the items that need a picture.
    const int row = index.isValid() ? index.row() : -1;
    QAction* open = menu->addAction(QStringLiteral("表示(&O)"), this, [this, row] { openViewer(row); });
    open->setEnabled(row >= 0 && m_session->canSave());
    QAction* save =
        menu->addAction(QStringLiteral("選択した画像を保存(&S)..."), this, &frmGallery::saveSelected_Click);
    save->setEnabled(m_saveSelected->isEnabled());
    menu->addAction(m_copy);
    m_copy->setEnabled(m_view->selectionModel()->hasSelection());
    QAction* same = menu->addAction(QStringLiteral("この大きさをすべて選択(&Z)"), this,
                                    [this, row] { selectSameSize(row); });
    same->setEnabled(row >= 0);
    return menu;
}

void frmGallery::showContextMenu(const QPoint& at) {
    // The position is relative to the viewport, not to the view's frame, so it is the viewport
    // that maps it to the screen. popup returns at once and the menu lives on.
    contextMenuAt(at)->popup(m_view->viewport()->mapToGlobal(at));
}

// Opens one picture, or a group's members, in a window of its own. It refuses during a saving,
// after the session has closed and for a row outside the grid, which covers the -1 of the context
// menu.
void frmGallery::openViewer(int row) {
    if (m_session->isSaving() || m_session->isClosed() || row < 0 || row >= shown().rowCount()) return;
    const engine::FoundImage& image = shown().imageOfRow(row);
    // A group in the icon view opens on its members side by side, to look at and save as one file.
    const bool group = shown().view() == gallery::ViewChoice::Icons && gallery::isGroup(image);
    // Held in an optional so that it can be made inside the try block, where opening the source
    // may fail, and still be used by the viewer calls after it.
    std::optional<gallery::GallerySession::SourceReading> reading;
    try {
        reading.emplace(m_session->readingOf(image));
        // A single picture has its work file written before its viewer is made, so a failure here
        // ends in the status line with no window opened. A group skips this step.
        if (!group) engine::writeWorkFile(reading->file, image);
    } catch (const platform::FileError& error) {
        showStatus(QString::fromStdString(mainwindow::fileFailureMessage(error)));
        return;
    }
    viewer::ViewerSetup setup =
        m_viewerSetup ? m_viewerSetup() : viewer::ViewerSetup{{}, m_services, nullptr};
    // Cascaded from the grid's corner, so none covers the menu and the filters.
    int open = 0;
    for (const platform::Form* shownWindow : findChildren<platform::Form*>(Qt::FindDirectChildrenOnly)) {
        // Counts the forms still open, so closing one gives its place back. With ten open the next
        // takes step 10 % 8 = 2, which is 56 pixels right of and below the corner.
        if (shownWindow->isLoaded()) ++open;
    }
    const QPoint corner =
        m_view->mapToGlobal(QPoint(0, 0)) + QPoint(1, 1) * (kCascadeStepPx * (open % kCascadeDepth));
    if (group) {
        // The corner was worked out in screen pixels, while the forms are placed in twips. `setup`
        // can be moved here and again below because only one of the two calls is reached.
        gallery::GroupWindow::showOf(
            *this, reading->numbering, image, model().membersOf(shown().itemOfRow(row)), reading->file,
            platform::toTwips(corner.x()), platform::toTwips(corner.y()), std::move(setup));
        return;
    }
    frmBMP::showOneOfMany(
        *this, reading->numbering, image, reading->file, platform::toTwips(corner.x()),
        platform::toTwips(corner.y()), [this] { stop_Click(); }, std::move(setup));
}

void frmGallery::saveSelected_Click() { saveImages(selectedImages()); }

// All means all that is shown: pictures taken out by the filter or hidden as repeats are not
// saved.
void frmGallery::saveAll_Click() { saveImages(shown().shownImages()); }

void frmGallery::tell(const gallery::GalleryNotice& notice) {
    // Notices not meant for a box are dropped here.
    if (!notice.boxed) return;
    m_services.MsgBox(this, notice.text, caption(),
                      notice.tone == gallery::GalleryNotice::Tone::Warning
                          ? platform::MsgBoxStyle::Exclamation
                          : platform::MsgBoxStyle::Information);
}

// Asks for a folder, makes sure it exists and hands the images to the session. The outcome does
// not come back from this call but by the savingEnded signal.
void frmGallery::saveImages(const std::vector<const engine::FoundImage*>& images) {
    // Tested again here because this is reached from the context menu as well, and an empty list
    // would ask for a folder to no purpose.
    if (!m_session->canSave() || images.empty()) return;
    CMDialog1.setFlags(0);
    CMDialog1.setFilter(QString());
    CMDialog1.setCancelError(true);
    CMDialog1.setDialogTitle(QStringLiteral("画像を保存するフォルダを選ぶ"));
    CMDialog1.setFileName(m_session->proposedFolder(runSaves()));
    try {
        CMDialog1.setAction(platform::DialogAction::Folder);
    } catch (const platform::DialogCancelled&) {
        return;  // a cancel saves nothing and needs no words
    }
    const QString folder = CMDialog1.FileName();
    if (!offerFolder(folder)) return;
    // Has to be set before the saving starts, as the handler of savingEnded reads it.
    m_savingTo = folder;
    m_session->startSaving(images, folder);
}

// Asks the setup function anew on each call and returns a copy, so a folder saved to by a viewer
// in the meantime is known. Without a shared record an empty one serves.
viewer::SaveSession frmGallery::runSaves() const {
    const viewer::SaveSession* shared = m_viewerSetup ? m_viewerSetup().saves : nullptr;
    return shared != nullptr ? *shared : viewer::SaveSession{};
}

void frmGallery::keepSavedFolder(const QString& folder) const {
    // The run's viewers propose it next where their source's folder cannot take files, as after their own.
    if (viewer::SaveSession* shared = m_viewerSetup ? m_viewerSetup().saves : nullptr)
        shared->lastFolder = folder;
}

// True only when the folder is there at the end, found or just made; on false the caller must give
// up. A failure to make it has then been shown already, and a refusal needs no box.
bool frmGallery::offerFolder(const QString& folder) {
    const std::string path = platform::toLocalPath(folder);
    if (platform::isDirectory(path)) return true;
    // As imsift-scan --out makes its folder, once the user says so.
    if (!m_services.AskYesNo(this,
                             QStringLiteral("フォルダがありません: ") + QDir::toNativeSeparators(folder) +
                                 QStringLiteral("\n作成しますか？"),
                             caption())) {
        return false;
    }
    try {
        (void)platform::OutputFolder::open(path, platform::CreateFolder::IfMissing);
    } catch (const platform::FileError& error) {
        m_services.MsgBox(this,
                          QStringLiteral("フォルダを作成できません: ") + QDir::toNativeSeparators(folder) +
                              QStringLiteral("\n(") +
                              QString::fromStdString(platform::japaneseReason(error)) + u')',
                          caption(), platform::MsgBoxStyle::Exclamation);
        return false;
    }
    return true;
}

void frmGallery::exportList_Click() {
    if (!m_session->canSave()) return;
    // Only this dialog names a file to be written, so only here is the question about overwriting
    // asked for.
    CMDialog1.setFlags(platform::kFlagOverwritePrompt);
    CMDialog1.setFilter(QStringLiteral("TSV (*.tsv)|*.tsv|JSON Lines (*.jsonl)|*.jsonl|All Files(*.*)|*.*"));
    CMDialog1.setCancelError(true);
    CMDialog1.setDialogTitle(QStringLiteral("一覧を保存する"));
    CMDialog1.setFileName(m_session->proposedListName(runSaves()));
    try {
        CMDialog1.setAction(platform::DialogAction::SaveAs);
    } catch (const platform::DialogCancelled&) {
        return;
    }
    const QString fileName = CMDialog1.FileName();
    // A typed name may lie in a folder that does not exist yet, so the folder part gets the same
    // offer as when saving pictures.
    if (!offerFolder(QFileInfo(fileName).absolutePath())) return;
    // The list is written within this call, so its notice is shown straight from the result and
    // not through savingEnded.
    tell(m_session->exportList(fileName));
}

void frmGallery::leave() {
    // The windows opened from the gallery go first, while the session is still open, because a
    // viewer's stop reaches into it through stop_Click.
    unloadOwnedForms();
    m_session->close();
}

void frmGallery::QueryUnload(bool& cancel) {
    (void)cancel;
    // `cancel` is left as it came: this window never refuses to close, even in the middle of a
    // search or a saving.
    leave();
}

// Reached from the Close button and the menu item. The owned windows and the session are ended
// before the form itself is unloaded.
void frmGallery::close_Click() {
    leave();
    Unload();
}
