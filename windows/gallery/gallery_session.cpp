// GallerySession: the search, the images, saving many and the list, and what runs.
#include "windows/gallery/gallery_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <chrono>

#include "engine/header_search.h"
#include "frontend/save_many.h"
#include "platform/file_services.h"
#include "platform/gui/event_loop.h"
#include "platform/gui/local_path.h"
#include "platform/japanese_reason.h"
#include "platform/new_file.h"
#include "platform/work_directory.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/gallery_search_host.h"
#include "windows/gallery/gallery_sources.h"
#include "windows/gallery/list_export.h"
#include "windows/gallery/repeat_finder.h"
#include "windows/gallery/shown_images.h"
#include "windows/gallery/thumbnail_loader.h"
#include "windows/status_texts/search_messages.h"
#include "windows/viewer/shared_pictures.h"

namespace gallery {
namespace {

int thumbnailWorkers() {
    // Two are enough to keep up with scrolling, and leave the processor to the search.
    return std::clamp(QThread::idealThreadCount() / 2, 1, 2);
}

// How many images' classes the window takes at once: a view of a few hundred thousand cells re-filters
// and relabels that many, and the window answers between them.
constexpr std::size_t kRepeatsSettledAtOnce = 2048;

int clampedCount(std::int64_t count) { return static_cast<int>(std::min<std::int64_t>(count, INT32_MAX)); }

}  // namespace

GallerySession::Busy::Busy(GallerySession& session) : m_session(session) { ++m_session.m_busy; }

GallerySession::Busy::~Busy() {
    if (--m_session.m_busy == 0 && m_session.m_closed) emit m_session.finished();
}

GallerySession::GallerySession(const engine::SearchState& program, const engine::SearchOptions& options,
                               GalleryLook look, QObject* parent)
    : QObject(parent),
      m_sourcePath(program.SourcePath),
      m_sourceLength(program.SourceLength),
      m_saveCount(program.SaveCount),
      m_options(options) {
    m_loader = std::make_unique<ThumbnailLoader>(m_sourcePath, look, thumbnailWorkers());
    m_images = new GalleryModel(m_loader.get(), this);
    m_shown = new ShownImages(*m_images, this);
    connect(m_loader.get(), &ThumbnailLoader::sourceFailed, this,
            [this](quint64, const QString& message) { setStatus(message); });
}

GallerySession::GallerySession(std::vector<std::string> sources, const engine::SearchOptions& options,
                               GalleryLook look, QObject* parent)
    : QObject(parent),
      m_options(options),
      m_operands(std::move(sources)),
      m_listsSources(m_operands.size() > 1 ||
                     std::any_of(m_operands.begin(), m_operands.end(),
                                 [](const std::string& operand) { return platform::isDirectory(operand); })) {
    m_loader = std::make_unique<ThumbnailLoader>(std::string(), look, thumbnailWorkers());
    m_images = new GalleryModel(m_loader.get(), this);
    m_shown = new ShownImages(*m_images, this);
    connect(m_loader.get(), &ThumbnailLoader::sourceFailed, this,
            [this](quint64, const QString& message) { setStatus(message); });
}

GallerySession::~GallerySession() {
    joinWorkers();
    // The workers go before the model they report to.
    m_loader.reset();
}

void GallerySession::joinWorkers() {
    m_finder.reset();
    m_stopFlag = true;
    if (m_searcher.joinable()) m_searcher.join();
    if (m_saver.joinable()) m_saver.join();
}

void GallerySession::startSearch(std::function<bool()> outsideStop) {
    if (m_searching || m_saving || m_closed) return;
    m_searchBusy = std::make_unique<Busy>(*this);
    m_outsideStop = std::move(outsideStop);
    m_stopRequested = false;
    m_stopFlag = false;
    m_searching = true;
    emit activityChanged();
    if (searchesSeveral()) {
        if (m_outsideStop && m_outsideStop()) requestStop();
        m_searcher = std::thread([this] {
            searchSources();
            QMetaObject::invokeMethod(
                this, [this] { endSearch(); }, Qt::QueuedConnection);
        });
        return;
    }
    try {
        // The window's own reading, for the viewers and saving, after the search as during it.
        m_source = platform::BinaryFile::openForReading(m_sourcePath);
    } catch (const platform::FileError& error) {
        setStatus(QString::fromStdString(mainwindow::fileFailureMessage(error)));
        endSearch();
        return;
    }
    // The search reads through a handle of its own on the same open file.
    auto searched = std::make_shared<platform::BinaryFile>();
    try {
        *searched = m_source.duplicate();
    } catch (const platform::FileError& error) {
        setStatus(QString::fromStdString(mainwindow::fileFailureMessage(error)));
        endSearch();
        return;
    }
    // A stop already asked from outside is seen at the search's first check.
    if (m_outsideStop && m_outsideStop()) requestStop();
    m_searcher = std::thread([this, searched, length = m_sourceLength] {
        {
            GallerySearchHost host(*this, m_stopFlag);
            // A failure reaches the status line as the host words its Failed report: the file and the reason.
            (void)engine::runSearch(*searched, length, m_options, host);
        }
        QMetaObject::invokeMethod(
            this, [this] { endSearch(); }, Qt::QueuedConnection);
    });
}

void GallerySession::endSearch() {
    if (m_searcher.joinable()) m_searcher.join();
    m_searching = false;
    m_stopRequested = false;
    m_outsideStop = {};
    emit activityChanged();
    emit searchEnded();
    // Last: it may say the closed session is finished.
    m_searchBusy.reset();
}

void GallerySession::searchSources() {
    // Sizes first, for the progress bar, as imsift-scan -r counts them: nothing is opened or held.
    const auto total = static_cast<double>(std::max<std::int64_t>(1, walkedBytes(m_operands)));
    SourceWalk walk(m_operands);
    std::int64_t done = 0;
    std::uint32_t searched = 0;
    std::int64_t failed = 0;
    std::string lastFailure;
    bool stopped = false;
    {
        // One host for them all: its batches run on from one source into the next, so ten thousand
        // small files cost the window a few hand-overs a second, not one each.
        GallerySearchHost host(*this, m_stopFlag);
        while (std::optional<WalkedSource> next = walk.next()) {
            if (host.stopRequested()) {
                stopped = true;
                break;
            }
            if (next->error) {
                ++failed;
                lastFailure = mainwindow::fileFailureMessage(*next->error);
                continue;
            }
            host.beginSource(
                searched, next->path,
                {static_cast<double>(done) * 100.0 / total, static_cast<double>(next->length) / total});
            if (const std::optional<platform::FileError> failure =
                    engine::runSearch(next->file, next->length, m_options, host)) {
                ++failed;
                lastFailure = mainwindow::fileFailureMessage(*failure);
            }
            done += next->length;
            ++searched;
            if (host.stopRequested()) {
                stopped = true;
                break;
            }
        }
    }
    QString words = QString::fromUtf8(stopped ? mainwindow::kSearchStopped : mainwindow::kSearchFinished) +
                    QStringLiteral(" (ファイル %1 件").arg(searched);
    if (failed > 0) {
        words += QStringLiteral("、読めないもの %1 件: ").arg(failed) + QString::fromStdString(lastFailure);
    }
    words += u')';
    QMetaObject::invokeMethod(
        this,
        [this, words] {
            setStatus(words);
            if (!m_stopRequested) emit progressChanged(kProgressSteps, kProgressSteps);
        },
        Qt::QueuedConnection);
}

GallerySession::SourceReading GallerySession::readingOf(const engine::FoundImage& image) {
    if (!searchesSeveral()) return {numbering(), m_source};
    const std::uint32_t source = m_images->sourceOf(image);
    std::unique_ptr<OpenedSource>& opened = m_opened[source];
    if (opened == nullptr) {
        auto made = std::make_unique<OpenedSource>();
        made->path = m_images->sourcePath(source);
        made->file = platform::BinaryFile::openForReading(made->path);
        opened = std::move(made);
    }
    return {{opened->path, opened->saveCount}, opened->file};
}

const std::string& GallerySession::sourcePathOf(const engine::FoundImage& image) const {
    return searchesSeveral() ? m_images->sourcePath(m_images->sourceOf(image)) : m_sourcePath;
}

std::vector<frontend::SourcedImage> GallerySession::sourced(
    const std::vector<const engine::FoundImage*>& images, platform::BinaryFile* source) {
    std::vector<frontend::SourcedImage> withSources;
    withSources.reserve(images.size());
    // Several sources are read from their paths, each opened once for the images of it that follow.
    for (const engine::FoundImage* image : images)
        withSources.push_back({searchesSeveral() ? nullptr : source, &sourcePathOf(*image), image});
    return withSources;
}

void GallerySession::addSource(std::string path) { m_images->addSource(std::move(path)); }

void GallerySession::addImages(std::vector<engine::FoundImage> images,
                               const std::vector<std::uint32_t>& sources) {
    m_images->append(std::move(images), sources);
    feedRepeatFinder();
    emit imagesAdded();
    // The main window's Stop is asked here, on its thread, each time the search hands something over.
    if (m_searching && m_outsideStop && m_outsideStop()) requestStop();
}

void GallerySession::findRepeats() {
    m_repeatsWanted = true;
    feedRepeatFinder();
}

void GallerySession::feedRepeatFinder() {
    if (!m_repeatsWanted || m_closed || m_fedToFinder >= m_images->foundCount()) return;
    if (!m_finder) {
        platform::BinaryFile reader;
        try {
            // Several sources are read from their paths.
            if (!searchesSeveral()) reader = m_source.duplicate();
        } catch (const platform::FileError& error) {
            setStatus(QStringLiteral("重複を調べられません: ") +
                      QString::fromStdString(mainwindow::fileFailureMessage(error)));
            m_repeatsWanted = false;
            return;
        }
        m_finder = std::make_unique<RepeatFinder>(
            std::move(reader),
            [this](std::size_t first, const std::vector<std::uint32_t>& classes) {
                const bool idle = m_toldClasses.empty();
                if (idle) m_toldFrom = first;
                m_toldClasses.insert(m_toldClasses.end(), classes.begin(), classes.end());
                if (idle) settleSomeRepeats();
            },
            [this](const platform::FileError& error) {
                setStatus(QStringLiteral("重複を調べられません: ") +
                          QString::fromStdString(mainwindow::fileFailureMessage(error)));
            });
    }
    // The paths of sources of several first, so each image's source is known when it comes.
    for (; m_sourcesToFinder < m_images->sourceCount(); ++m_sourcesToFinder)
        m_finder->addSource(m_images->sourcePath(static_cast<std::uint32_t>(m_sourcesToFinder)));
    std::vector<RepeatFinder::Found> images;
    images.reserve(m_images->foundCount() - m_fedToFinder);
    for (; m_fedToFinder < m_images->foundCount(); ++m_fedToFinder) {
        const engine::FoundImage& image = m_images->found(m_fedToFinder);
        images.push_back({&image, m_images->sourceOf(image)});
    }
    m_finder->add(images);
}

void GallerySession::settleSomeRepeats() {
    // A part at a time, each a queued call of its own, so what else waits runs between them.
    const std::size_t count = std::min(m_toldClasses.size(), kRepeatsSettledAtOnce);
    if (count == 0) return;
    const std::vector<std::uint32_t> part(m_toldClasses.begin(),
                                          m_toldClasses.begin() + static_cast<std::ptrdiff_t>(count));
    m_toldClasses.erase(m_toldClasses.begin(), m_toldClasses.begin() + static_cast<std::ptrdiff_t>(count));
    m_images->settleRepeats(m_toldFrom, part);
    m_toldFrom += count;
    emit repeatsTold();
    if (!m_toldClasses.empty()) {
        QMetaObject::invokeMethod(
            this, [this] { settleSomeRepeats(); }, Qt::QueuedConnection);
    }
}

void GallerySession::setLook(const GalleryLook& look) {
    if (look == m_loader->look()) return;
    m_loader->setLook(look);
    m_images->forgetPictures();
}

void GallerySession::setStatus(const QString& text) { emit statusChanged(text); }

void GallerySession::setProgress(double percent) {
    if (m_searching && m_outsideStop && m_outsideStop()) requestStop();
    emit progressChanged(static_cast<int>(std::clamp(percent, 0.0, 100.0) * kProgressSteps / 100.0),
                         kProgressSteps);
}

bool GallerySession::requestStop() {
    if (!(m_searching || m_saving) || m_stopRequested) return false;
    // The search (or saving) sees the request at its next check.
    m_stopRequested = true;
    m_stopFlag = true;
    emit activityChanged();
    return true;
}

void GallerySession::close() {
    if (m_closed) return;
    m_closed = true;
    m_finder.reset();
    m_stopRequested = m_searching || m_saving;
    if (m_stopRequested) m_stopFlag = true;
    m_loader->dropPending();
    emit activityChanged();
    if (isIdle()) emit finished();
}

QString GallerySession::proposedFolder(const viewer::SaveSession& saves) const {
    // Beside the source, or the first file or folder of several.
    const std::string& source = searchesSeveral() ? m_operands.front() : m_sourcePath;
    const QString first =
        !m_lastFolder.isEmpty() ? m_lastFolder : QFileInfo(platform::fromLocalPath(source)).absolutePath();
    return viewer::proposalFolder(first, saves, [](const QString& folder) {
        return platform::canCreateFilesIn(platform::toLocalPath(folder));
    });
}

QString GallerySession::failureText(const platform::FileError& error, const QString& what) const {
    using platform::FileOp;
    switch (error.op()) {
        case FileOp::Open:
        case FileOp::Read:
        case FileOp::Length:
        case FileOp::Changed:
            // The source's own trouble, in the words the status line uses for a search that fails on it.
            return QString::fromStdString(mainwindow::fileFailureMessage(error));
        default:
            break;
    }
    return what + platform::fromLocalPath(error.path()) + QStringLiteral(" (") +
           QString::fromStdString(platform::japaneseReason(error)) + u')';
}

void GallerySession::startSaving(const std::vector<const engine::FoundImage*>& images,
                                 const QString& folder) {
    if (!canSave() || m_closed || images.empty()) return;
    m_lastFolder = folder;
    m_saveBusy = std::make_unique<Busy>(*this);
    m_saving = true;
    m_stopRequested = false;
    m_stopFlag = false;
    emit activityChanged();
    const auto total = static_cast<std::int64_t>(images.size());
    emit progressChanged(0, clampedCount(total));
    // A reader of its own on the same open file, as the viewers read through the session's.
    auto source = std::make_shared<platform::BinaryFile>();
    try {
        if (!searchesSeveral()) *source = m_source.duplicate();
    } catch (const platform::FileError& error) {
        frontend::SaveManyResult failed;
        failed.failure = error;
        endSaving(failed, total, folder);
        return;
    }
    m_saver = std::thread([this, source, toSave = sourced(images, source.get()), total, folder] {
        auto lastHandOver = std::chrono::steady_clock::now() - platform::kYieldInterval;
        const frontend::SaveManyResult result =
            frontend::saveImageFiles(toSave, platform::toLocalPath(folder), [&](std::int64_t saved) {
                const auto now = std::chrono::steady_clock::now();
                if (now - lastHandOver >= platform::kYieldInterval) {
                    lastHandOver = now;
                    QMetaObject::invokeMethod(
                        this,
                        [this, saved, total] {
                            emit progressChanged(clampedCount(saved), clampedCount(total));
                            setStatus(QStringLiteral("保存中: %1 / %2").arg(saved).arg(total));
                        },
                        Qt::QueuedConnection);
                }
                return !m_stopFlag.load(std::memory_order_relaxed);
            });
        QMetaObject::invokeMethod(
            this, [this, result, total, folder] { endSaving(result, total, folder); }, Qt::QueuedConnection);
    });
}

void GallerySession::endSaving(const frontend::SaveManyResult& result, std::int64_t total,
                               const QString& folder) {
    if (m_saver.joinable()) m_saver.join();
    emit progressChanged(clampedCount(result.saved), clampedCount(total));
    m_saving = false;
    m_stopRequested = false;
    emit activityChanged();

    const QString where = QDir::toNativeSeparators(folder);
    GalleryNotice notice;
    if (result.failure) {
        notice.tone = GalleryNotice::Tone::Warning;
        notice.text = failureText(*result.failure, QStringLiteral("画像を保存できません: "));
        if (result.saved > 0)
            notice.text += QStringLiteral("\n%1 件の画像は保存しました: %2").arg(result.saved).arg(where);
    } else if (result.stopped) {
        notice.text =
            QStringLiteral("%1 件の画像を保存したところで中止しました: %2").arg(result.saved).arg(where);
    } else {
        notice.text = QStringLiteral("%1 件の画像を保存しました: %2").arg(result.saved).arg(where);
    }
    setStatus(notice.text.section(u'\n', 0, 0));
    // Closed meanwhile: nobody is left to read a box.
    notice.boxed = !m_closed;
    emit savingEnded(notice);
    // Last: it may say the closed session is finished.
    m_saveBusy.reset();
}

QString GallerySession::proposedListName(const viewer::SaveSession& saves) const {
    const std::string& source = searchesSeveral() ? m_operands.front() : m_sourcePath;
    const QString name = QFileInfo(platform::fromLocalPath(source)).fileName() + QStringLiteral(".tsv");
    return QDir(proposedFolder(saves)).filePath(name);
}

std::vector<platform::PictureFile> GallerySession::filesToShare(
    const std::vector<const engine::FoundImage*>& images) {
    return viewer::sharePictures(sourced(images, &m_source));
}

GalleryNotice GallerySession::exportList(const QString& fileName) {
    const std::string path = platform::toLocalPath(fileName);
    const std::vector<const engine::FoundImage*> images = m_shown->shownImages();
    // As imsift-scan -r lists the same operands: each line names its source when there are several or
    // a folder is walked.
    const frontend::ListingStyle style =
        listingStyleFor(m_options.validation, listingFormatFor(path),
                        m_listsSources ? frontend::SourceColumn::Shown : frontend::SourceColumn::Hidden);
    try {
        writeListing(
            path, listingText(images, style, [this](const engine::FoundImage& image) -> const std::string& {
                return sourcePathOf(image);
            }));
    } catch (const platform::FileError& error) {
        return {failureText(error, QStringLiteral("一覧を保存できません: ")), GalleryNotice::Tone::Warning,
                true};
    }
    GalleryNotice notice{QStringLiteral("%1 件の一覧を保存しました: %2")
                             .arg(images.size())
                             .arg(QDir::toNativeSeparators(fileName)),
                         GalleryNotice::Tone::Information, false};
    setStatus(notice.text);
    return notice;
}

}  // namespace gallery
