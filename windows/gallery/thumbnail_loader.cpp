// ThumbnailLoader: a small queue under one lock, read last-in first-out, since the cells asked for
// last are the ones in view.
#include "windows/gallery/thumbnail_loader.h"

#include <QFile>
#include <QMetaObject>
#include <algorithm>
#include <set>

#include "platform/binary_file.h"
#include "platform/file_error.h"
#include "platform/gui/program_end.h"
#include "windows/status_texts/search_messages.h"

namespace gallery {
namespace {

// An image's stand-alone file as the thumbnail reads it: its made bytes, then its bytes of the source,
// read where they lie, so a large picture costs only the parts its thumbnail needs.
class SourceImageFile final : public platform::ImageFileReader {
  public:
    SourceImageFile(platform::BinaryFile& source, const engine::FoundImage& image)
        : m_source(source), m_image(image) {}
    std::int64_t size() const override { return m_image.fileLength(); }
    bool readAt(std::int64_t offset, std::span<std::uint8_t> into) override {
        if (offset < 0 || static_cast<std::int64_t>(into.size()) > size() - offset) return false;
        const auto made = static_cast<std::int64_t>(m_image.made.size());
        if (offset < made) {
            const auto fromMade =
                static_cast<std::size_t>(std::min<std::int64_t>(made - offset, std::ssize(into)));
            std::copy_n(m_image.made.begin() + offset, fromMade, into.begin());
            into = into.subspan(fromMade);
            offset = made;
        }
        if (into.empty()) return true;
        // Short within the image's own extent: the source changed since it was searched.
        // Past the read-ahead window: a thumbnail reads a few rows or a stream once, and each worker would
        // otherwise keep a window of its own.
        if (m_source.readDirect(m_image.sourceStart + (offset - made), into) != into.size()) {
            throw platform::FileError(platform::FileOp::Changed, m_source.path(),
                                      platform::kChangedWhileReading);
        }
        return true;
    }

  private:
    platform::BinaryFile& m_source;
    const engine::FoundImage& m_image;
};

// The loaders alive, made and ended on the window's thread.
std::set<ThumbnailLoader*>& liveLoaders() {
    static std::set<ThumbnailLoader*> loaders;
    return loaders;
}

}  // namespace

ThumbnailLoader::ThumbnailLoader(std::string sourcePath, GalleryLook look, int workers, QObject* parent)
    : QObject(parent), m_sourcePath(std::move(sourcePath)), m_look(look) {
    // Close ends the program at once: no worker may still be decoding while the program's statics go.
    static const bool stopsAtEnd = [] {
        platform::atEnd([] {
            for (ThumbnailLoader* loader : liveLoaders()) loader->stopWorkers();
        });
        return true;
    }();
    (void)stopsAtEnd;
    liveLoaders().insert(this);
    for (int i = 0; i < std::max(1, workers); ++i) m_workers.emplace_back([this] { work(); });
}

ThumbnailLoader::~ThumbnailLoader() {
    liveLoaders().erase(this);
    stopWorkers();
}

void ThumbnailLoader::stopWorkers() {
    {
        const std::lock_guard lock(m_lock);
        m_ending = true;
        m_pending.clear();
    }
    // A large picture being decoded stops at its next row.
    m_cancel = true;
    m_wake.notify_all();
    for (std::thread& worker : m_workers) {
        if (worker.joinable()) worker.join();
    }
}

void ThumbnailLoader::request(std::size_t item, const engine::FoundImage& image,
                              const std::string& sourcePath) {
    {
        const std::lock_guard lock(m_lock);
        if (!m_asked.insert(item).second) return;
        ++m_requestsTaken;
        m_pending.push_back(
            {item, image, thumbnailBox(m_look, image.width, image.height), m_lookNumber, sourcePath});
    }
    m_wake.notify_one();
}

GalleryLook ThumbnailLoader::look() const {
    const std::lock_guard lock(m_lock);
    return m_look;
}

void ThumbnailLoader::setLook(const GalleryLook& look) {
    const std::lock_guard lock(m_lock);
    m_look = look;
    ++m_lookNumber;
    // The cells in view ask again under the new look; those being made finish and are passed over.
    m_asked.clear();
    m_pending.clear();
}

quint64 ThumbnailLoader::lookNumber() const {
    const std::lock_guard lock(m_lock);
    return m_lookNumber;
}

std::size_t ThumbnailLoader::requestsTaken() const {
    const std::lock_guard lock(m_lock);
    return m_requestsTaken;
}

void ThumbnailLoader::dropPending() {
    const std::lock_guard lock(m_lock);
    for (const Request& request : m_pending) m_asked.erase(request.item);
    m_pending.clear();
}

void ThumbnailLoader::work() {
    // Each worker reads through its own file: a file's read-ahead window is not shared between threads.
    // In a gallery of several sources it keeps the last one open, as neighbouring cells share theirs.
    platform::BinaryFile source;
    std::string openPath;
    std::string openFailure;
    const auto openSource = [&](const std::string& path) {
        if (path == openPath && (source.isOpen() || !openFailure.empty())) return;
        openPath = path;
        openFailure.clear();
        source = {};
        try {
            source = platform::BinaryFile::openForReading(path);
        } catch (const platform::FileError& error) {
            openFailure = mainwindow::fileFailureMessage(error);
        }
    };
    if (!m_sourcePath.empty()) openSource(m_sourcePath);
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_ending || !m_pending.empty(); });
            if (m_ending) return;
            request = std::move(m_pending.back());
            m_pending.pop_back();
        }
        platform::Thumbnail thumbnail;
        QString failure;
        openSource(request.sourcePath.empty() ? m_sourcePath : request.sourcePath);
        if (!openFailure.empty()) {
            failure = QString::fromStdString(openFailure);
        } else {
            try {
                SourceImageFile file(source, request.image);
                thumbnail = platform::makeThumbnail(file, request.box, &m_cancel);
            } catch (const platform::FileError& error) {
                failure = QString::fromStdString(mainwindow::fileFailureMessage(error));
            }
        }
        {
            const std::lock_guard lock(m_lock);
            if (m_ending) return;
            // Asked again under a newer look meanwhile: that request stays asked.
            if (request.look == m_lookNumber) m_asked.erase(request.item);
        }
        if (!failure.isEmpty()) emit sourceFailed(request.item, failure);
        emit thumbnailMade(request.item, thumbnail.image, static_cast<int>(thumbnail.status), request.look);
    }
}

}  // namespace gallery
