// frmGallery: its controls, the search, the filter, the selection, the viewer, saving and the list.
#include "windows/gallery/frm_gallery.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "engine/header_search.h"
#include "engine/image_extraction.h"
#include "platform/gui/event_loop.h"
#include "platform/gui/menu.h"
#include "platform/gui/msg_box.h"
#include "resources/icons.h"
#include "windows/gallery/gallery_cell.h"
#include "windows/gallery/gallery_filter.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/gallery_search_host.h"
#include "windows/gallery/list_export.h"
#include "windows/gallery/save_many.h"
#include "windows/gallery/thumbnail_loader.h"
#include "windows/status_texts/search_messages.h"
#include "windows/viewer/frm_bmp.h"

namespace {

constexpr int kProgressSteps = 1000;
// Sizes the filter takes, in pixels; a header may claim more, but no picture worth a look has it.
constexpr int kLargestFilterSide = 1 << 16;

QString fromLocalPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string toLocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

int thumbnailWorkers() {
    // Two are enough to keep up with scrolling, and leave the processor to the search.
    return std::clamp(QThread::idealThreadCount() / 2, 1, 2);
}

}  // namespace

// Counts what runs in the gallery (the search, saving, a viewer); the last to end after the gallery was
// closed says it is finished.
class frmGallery::Busy {
  public:
    explicit Busy(frmGallery& gallery) : m_gallery(gallery) { ++m_gallery.m_busy; }
    ~Busy() {
        if (--m_gallery.m_busy == 0 && m_gallery.m_closed) emit m_gallery.finished();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    frmGallery& m_gallery;
};

frmGallery::frmGallery(const engine::SearchState& program, const engine::SearchOptions& options)
    : platform::Form(platform::BorderStyle::Sizable), CMDialog1(this), m_options(options) {
    setObjectName(QStringLiteral("frmGallery"));
    m_state.SourcePath = program.SourcePath;
    m_state.SourceLength = program.SourceLength;
    m_state.SaveCount = program.SaveCount;
    setCaption(QStringLiteral("一覧 - ") + fromLocalPath(m_state.SourcePath));
    setIcon(mainWindowIcon());
    setClientSize(13500, 9600);
    // Small enough for any screen, large enough that the filters and the buttons stay whole.
    setMinimumSize(560, 320);
    m_loader = std::make_unique<gallery::ThumbnailLoader>(
        m_state.SourcePath, QSize(gallery::kThumbnailSide, gallery::kThumbnailSide), thumbnailWorkers());
    m_model = new gallery::GalleryModel(m_loader.get(), this);
    buildMenus();
    buildControls();
    updateCount();
    updateActions();
}

frmGallery::~frmGallery() {
    // The workers go before the model they report to.
    m_loader.reset();
}

void frmGallery::buildMenus() {
    m_file = new platform::Menu(*this, QStringLiteral("ﾌｧｲﾙ(&F)..."));
    m_saveSelected = new platform::Menu(*m_file, QStringLiteral("選択した画像を保存(&S)..."));
    m_saveAll = new platform::Menu(*m_file, QStringLiteral("すべて保存(&A)..."));
    m_exportList = new platform::Menu(*m_file, QStringLiteral("一覧を保存(&E)..."));
    m_bar = new platform::Menu(*m_file, QStringLiteral("-"));
    m_closeItem = new platform::Menu(*m_file, QStringLiteral("閉じる(&C)"));
    connect(m_saveSelected, &platform::Menu::Click, this, &frmGallery::saveSelected_Click);
    connect(m_saveAll, &platform::Menu::Click, this, &frmGallery::saveAll_Click);
    connect(m_exportList, &platform::Menu::Click, this, &frmGallery::exportList_Click);
    connect(m_closeItem, &platform::Menu::Click, this, &frmGallery::close_Click);
}

void frmGallery::buildControls() {
    QWidget* client = clientArea();
    auto* layout = new QVBoxLayout(client);

    auto* filters = new QHBoxLayout;
    m_kind = new QComboBox(client);
    m_kind->setObjectName(QStringLiteral("kind"));
    m_kind->setAccessibleName(QStringLiteral("種類"));
    for (const gallery::KindChoice& choice : gallery::kindChoices())
        m_kind->addItem(QString::fromUtf8(choice.caption));
    m_minWidth = new QSpinBox(client);
    m_minWidth->setObjectName(QStringLiteral("minWidth"));
    m_minWidth->setAccessibleName(QStringLiteral("最小の幅"));
    m_minHeight = new QSpinBox(client);
    m_minHeight->setObjectName(QStringLiteral("minHeight"));
    m_minHeight->setAccessibleName(QStringLiteral("最小の高さ"));
    for (QSpinBox* box : {m_minWidth, m_minHeight}) {
        box->setRange(0, kLargestFilterSide);
        box->setSuffix(QStringLiteral(" px"));
    }
    const auto addLabelled = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, client);
        label->setBuddy(field);
        filters->addWidget(label);
        filters->addWidget(field);
        filters->addSpacing(12);
    };
    addLabelled(QStringLiteral("種類(&K):"), m_kind);
    addLabelled(QStringLiteral("最小の幅(&W):"), m_minWidth);
    addLabelled(QStringLiteral("最小の高さ(&H):"), m_minHeight);
    filters->addStretch(1);
    layout->addLayout(filters);

    m_cell = new gallery::GalleryCell(this);
    m_view = new QListView(client);
    m_view->setObjectName(QStringLiteral("images"));
    m_view->setAccessibleName(QStringLiteral("見つかった画像"));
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
    m_view->verticalScrollBar()->setSingleStep(m_cell->cellSize().height() / 4);
    m_view->setModel(m_model);
    layout->addWidget(m_view, 1);

    auto* bottom = new QHBoxLayout;
    m_status = new QLabel(client);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setMinimumWidth(80);
    m_count = new QLabel(client);
    m_count->setObjectName(QStringLiteral("count"));
    m_progress = new QProgressBar(client);
    m_progress->setRange(0, kProgressSteps);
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
    connect(m_kind, &QComboBox::currentIndexChanged, this, &frmGallery::applyFilter);
    connect(m_minWidth, &QSpinBox::valueChanged, this, &frmGallery::applyFilter);
    connect(m_minHeight, &QSpinBox::valueChanged, this, &frmGallery::applyFilter);
    connect(m_view, &QListView::activated, this,
            [this](const QModelIndex& index) { openViewer(index.row()); });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        updateCount();
        updateActions();
    });
    // Thumbnails asked for cells that have scrolled away are not worth making; those in view ask again.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { m_loader->dropPending(); });
    connect(m_loader.get(), &gallery::ThumbnailLoader::sourceFailed, this,
            [this](quint64, const QString& message) { showStatus(message); });

    setTabOrder({m_view, m_kind, m_minWidth, m_minHeight, m_stop, m_close});
}

void frmGallery::runSearch(std::function<bool()> outsideStop) {
    const Busy busy(*this);
    Show(platform::ShowMode::Modeless);
    m_view->setFocus();
    m_stopRequested = false;
    m_searching = true;
    updateActions();
    try {
        m_source = platform::BinaryFile::openForReading(m_state.SourcePath);
        gallery::GallerySearchHost host(*this, std::move(outsideStop));
        // A failure is shown in the status line by the search, naming the file and the reason.
        (void)engine::runSearch(m_source, m_state.SourceLength, m_options, host);
    } catch (const platform::FileError& error) {
        showStatus(QString::fromStdString(mainwindow::fileFailureMessage(error)));
    }
    m_searching = false;
    m_stopRequested = false;
    updateActions();
    emit searchEnded();
}

void frmGallery::addImages(std::vector<engine::FoundImage> images) {
    m_model->append(std::move(images));
    updateCount();
}

void frmGallery::showStatus(const QString& text) {
    m_status->setText(text);
    m_status->setToolTip(text);
}

void frmGallery::showProgress(double percent) {
    m_progress->setRange(0, kProgressSteps);
    m_progress->setValue(static_cast<int>(std::clamp(percent, 0.0, 100.0) * kProgressSteps / 100.0));
}

QString frmGallery::statusText() const { return m_status->text(); }

QString frmGallery::countText() const { return m_count->text(); }

void frmGallery::applyFilter() {
    gallery::GalleryFilter filter;
    const auto choices = gallery::kindChoices();
    if (const int at = m_kind->currentIndex(); at >= 0 && static_cast<std::size_t>(at) < choices.size()) {
        filter.kind = choices[static_cast<std::size_t>(at)].kind;
    }
    filter.minWidth = m_minWidth->value();
    filter.minHeight = m_minHeight->value();

    // The selection stays on the images that stay shown.
    std::vector<std::size_t> selected;
    for (const QItemSelectionRange& range : m_view->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) selected.push_back(m_model->itemOfRow(row));
    }
    std::sort(selected.begin(), selected.end());
    m_loader->dropPending();
    m_model->setFilter(filter);
    QItemSelection keep;
    int runStart = -1;
    int runEnd = -1;
    for (const std::size_t item : selected) {
        const int row = m_model->rowOfItem(item);
        if (row < 0) continue;
        if (row == runEnd + 1 && runStart >= 0) {
            runEnd = row;
            continue;
        }
        if (runStart >= 0) keep.select(m_model->index(runStart), m_model->index(runEnd));
        runStart = runEnd = row;
    }
    if (runStart >= 0) keep.select(m_model->index(runStart), m_model->index(runEnd));
    if (!keep.isEmpty()) {
        m_view->selectionModel()->select(keep, QItemSelectionModel::ClearAndSelect);
        m_view->selectionModel()->setCurrentIndex(keep.front().topLeft(), QItemSelectionModel::NoUpdate);
    }
    updateCount();
    updateActions();
}

std::vector<const engine::FoundImage*> frmGallery::selectedImages() const {
    std::vector<std::size_t> items;
    for (const QItemSelectionRange& range : m_view->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) items.push_back(m_model->itemOfRow(row));
    }
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    std::vector<const engine::FoundImage*> images;
    images.reserve(items.size());
    for (const std::size_t item : items) images.push_back(&m_model->found(item));
    return images;
}

void frmGallery::updateCount() {
    qsizetype selected = 0;
    for (const QItemSelectionRange& range : m_view->selectionModel()->selection()) selected += range.height();
    QString text = QStringLiteral("画像 %1 件").arg(m_model->foundCount());
    if (!m_model->filter().showsAll()) text += QStringLiteral("、表示 %1 件").arg(m_model->rowCount());
    if (selected > 0) text += QStringLiteral("、選択 %1 件").arg(selected);
    m_count->setText(text);
}

void frmGallery::updateActions() {
    const bool idle = !m_searching && !m_saving;
    m_stop->setEnabled((m_searching || m_saving) && !m_stopRequested);
    const bool anySelected = m_view->selectionModel()->hasSelection();
    m_saveSelected->setEnabled(idle && anySelected);
    m_saveAll->setEnabled(idle && m_model->rowCount() > 0);
    m_exportList->setEnabled(idle);
}

void frmGallery::stop_Click() {
    if (!(m_searching || m_saving) || m_stopRequested) return;
    // The search (or saving) sees the request at its next check, once a viewer shown from here is gone.
    m_stopRequested = true;
    updateActions();
    unloadOwnedForms();
}

void frmGallery::openViewer(int row) {
    if (m_saving || m_closed || row < 0 || row >= m_model->rowCount()) return;
    const Busy busy(*this);
    // A copy: the viewer keeps it while the search may add images.
    const engine::FoundImage image = m_model->found(m_model->itemOfRow(row));
    try {
        engine::writeWorkFile(m_state, m_source, image, {});
    } catch (const platform::FileError& error) {
        showStatus(QString::fromStdString(mainwindow::fileFailureMessage(error)));
        return;
    }
    frmBMP::ShowBMP(*this, m_state, image, m_source, [this] { stop_Click(); });
}

void frmGallery::saveSelected_Click() { saveImages(selectedImages()); }

void frmGallery::saveAll_Click() { saveImages(m_model->shownImages()); }

QString frmGallery::failureText(const platform::FileError& error, const QString& what) const {
    using platform::FileOp;
    switch (error.op()) {
        case FileOp::Open:
        case FileOp::Read:
        case FileOp::Length:
        case FileOp::Changed:
            // The source's own trouble, in the words the search uses for it.
            return QString::fromStdString(mainwindow::fileFailureMessage(error));
        default:
            break;
    }
    return what + fromLocalPath(error.path()) + QStringLiteral(" (") +
           QString::fromLocal8Bit(error.reason()) + u')';
}

void frmGallery::saveImages(const std::vector<const engine::FoundImage*>& images) {
    if (m_searching || m_saving || images.empty()) return;
    CMDialog1.setFlags(0);
    CMDialog1.setFilter(QString());
    CMDialog1.setCancelError(true);
    CMDialog1.setDialogTitle(QStringLiteral("画像を保存するフォルダを選ぶ"));
    CMDialog1.setFileName(
        !m_lastFolder.isEmpty() ? m_lastFolder : QFileInfo(fromLocalPath(m_state.SourcePath)).absolutePath());
    try {
        CMDialog1.setAction(platform::DialogAction::Folder);
    } catch (const platform::DialogCancelled&) {
        return;  // a cancel saves nothing and needs no words
    }
    const QString folder = CMDialog1.FileName();
    m_lastFolder = folder;

    const Busy busy(*this);
    m_saving = true;
    m_stopRequested = false;
    updateActions();
    const auto total = static_cast<std::int64_t>(images.size());
    m_progress->setRange(0, static_cast<int>(std::min<std::int64_t>(total, INT32_MAX)));
    m_progress->setValue(0);
    auto lastYield = std::chrono::steady_clock::now() - gallery::kYieldInterval;
    const gallery::SaveManyResult result = gallery::saveImageFiles(
        m_source, m_state.SourcePath, images, toLocalPath(folder), [&](std::int64_t saved) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastYield >= gallery::kYieldInterval) {
                m_progress->setValue(static_cast<int>(std::min<std::int64_t>(saved, INT32_MAX)));
                showStatus(QStringLiteral("保存中: %1 / %2").arg(saved).arg(total));
                platform::Yield();
                lastYield = std::chrono::steady_clock::now();
            }
            return !m_stopRequested;
        });
    m_progress->setValue(static_cast<int>(std::min<std::int64_t>(result.saved, INT32_MAX)));
    m_saving = false;
    m_stopRequested = false;
    updateActions();

    const QString where = QDir::toNativeSeparators(folder);
    QString text;
    platform::MsgBoxStyle style = platform::MsgBoxStyle::Information;
    if (result.failure) {
        style = platform::MsgBoxStyle::Exclamation;
        text = failureText(*result.failure, QStringLiteral("画像を保存できません: "));
        if (result.saved > 0)
            text += QStringLiteral("\n%1 件の画像は保存しました: %2").arg(result.saved).arg(where);
    } else if (result.stopped) {
        text = QStringLiteral("%1 件の画像を保存したところで中止しました: %2").arg(result.saved).arg(where);
    } else {
        text = QStringLiteral("%1 件の画像を保存しました: %2").arg(result.saved).arg(where);
    }
    showStatus(text.section(u'\n', 0, 0));
    if (!m_closed) platform::MsgBox(this, text, caption(), style);
}

void frmGallery::exportList_Click() {
    if (m_searching || m_saving) return;
    CMDialog1.setFlags(platform::kFlagOverwritePrompt);
    CMDialog1.setFilter(QStringLiteral("TSV (*.tsv)|*.tsv|JSON Lines (*.jsonl)|*.jsonl|All Files(*.*)|*.*"));
    CMDialog1.setCancelError(true);
    CMDialog1.setDialogTitle(QStringLiteral("一覧を保存する"));
    CMDialog1.setFileName(fromLocalPath(m_state.SourcePath) + QStringLiteral(".tsv"));
    try {
        CMDialog1.setAction(platform::DialogAction::SaveAs);
    } catch (const platform::DialogCancelled&) {
        return;
    }
    const std::string path = toLocalPath(CMDialog1.FileName());
    const std::vector<const engine::FoundImage*> images = m_model->shownImages();
    const frontend::ListingStyle style =
        gallery::listingStyleFor(m_options.validation, gallery::listingFormatFor(path));
    try {
        gallery::writeListing(path, gallery::listingText(images, style, m_state.SourcePath));
    } catch (const platform::FileError& error) {
        platform::MsgBox(this, failureText(error, QStringLiteral("一覧を保存できません: ")), caption(),
                         platform::MsgBoxStyle::Exclamation);
        return;
    }
    showStatus(QStringLiteral("%1 件の一覧を保存しました: %2")
                   .arg(images.size())
                   .arg(QDir::toNativeSeparators(CMDialog1.FileName())));
}

void frmGallery::leave() {
    m_closed = true;
    m_stopRequested = m_searching || m_saving;
    m_loader->dropPending();
    unloadOwnedForms();
}

void frmGallery::QueryUnload(bool& cancel) {
    (void)cancel;
    leave();
    if (isIdle()) emit finished();
}

void frmGallery::close_Click() {
    leave();
    Unload();
    if (isIdle()) emit finished();
}
