// Decodes the gallery's thumbnails off the window's thread: a few workers, each reading the source
// through a file of its own, take the latest requests first and hand each thumbnail back to the
// window's thread as a signal. Requests not yet started can be dropped (when the view scrolls away).
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/found_image.h"
#include "platform/picture/thumbnail.h"

namespace gallery {

class ThumbnailLoader : public QObject {
    Q_OBJECT

  public:
    // Starts `workers` threads that read `sourcePath` and fit thumbnails into `box`.
    ThumbnailLoader(std::string sourcePath, QSize box, int workers, QObject* parent = nullptr);
    // Drops what is queued and waits for the thumbnails being made.
    ~ThumbnailLoader() override;
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    // Asks for the thumbnail of `image`, the gallery's item `item`, unless it is already asked for.
    void request(std::size_t item, const engine::FoundImage& image);
    // Forgets the requests no worker has started.
    void dropPending();
    // The size thumbnails are fitted into.
    QSize box() const { return m_box; }
    // Drops what is queued and waits for the workers to end; no thumbnail is made after it.
    void stopWorkers();

  signals:
    // A thumbnail is made (on the window's thread, queued from the worker); status is a ThumbnailStatus.
    void thumbnailMade(quint64 item, const QImage& thumbnail, int status);
    // The source could not be read for `item`: it is gone, or it changed since it was searched.
    void sourceFailed(quint64 item, const QString& message);

  private:
    struct Request {
        std::size_t item;
        engine::FoundImage image;
    };
    void work();

    const std::string m_sourcePath;
    const QSize m_box;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Request> m_pending;            // the newest at the back, taken first
    std::unordered_set<std::size_t> m_asked;  // pending or being made
    bool m_ending = false;
    std::atomic<bool> m_cancel = false;  // raised with m_ending, read by the decoding outside the lock
    std::vector<std::thread> m_workers;
};

}  // namespace gallery
