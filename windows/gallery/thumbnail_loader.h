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
#include "windows/gallery/gallery_look.h"

namespace gallery {

class ThumbnailLoader : public QObject {
    Q_OBJECT

  public:
    // Starts `workers` threads that read `sourcePath` and make thumbnails as `look` says.
    ThumbnailLoader(std::string sourcePath, GalleryLook look, int workers, QObject* parent = nullptr);
    // Drops what is queued and waits for the thumbnails being made.
    ~ThumbnailLoader() override;
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    // Asks for the thumbnail of `image`, the gallery's item `item`, unless it is already asked for; it is
    // read from `sourcePath`, or from the loader's own source when that is empty.
    void request(std::size_t item, const engine::FoundImage& image, const std::string& sourcePath = {});
    // Forgets the requests no worker has started.
    void dropPending();
    // How thumbnails are made now.
    GalleryLook look() const;
    // Makes the thumbnails asked for from now on as `look` says; what is queued is dropped, and what is
    // being made is handed over under the look it was made for (thumbnailMade's `look` number).
    void setLook(const GalleryLook& look);
    // The number of the look now: raised by each setLook.
    quint64 lookNumber() const;
    // How many thumbnails have been asked for in all, for tests of what a change costs.
    std::size_t requestsTaken() const;
    // Drops what is queued and waits for the workers to end; no thumbnail is made after it.
    void stopWorkers();

  signals:
    // A thumbnail is made (on the window's thread, queued from the worker); status is a ThumbnailStatus,
    // `look` the lookNumber it was made under.
    void thumbnailMade(quint64 item, const QImage& thumbnail, int status, quint64 look);
    // The source could not be read for `item`: it is gone, or it changed since it was searched.
    void sourceFailed(quint64 item, const QString& message);

  private:
    struct Request {
        std::size_t item;
        engine::FoundImage image;
        QSize box;
        quint64 look = 0;
        std::string sourcePath;  // empty: m_sourcePath
    };
    void work();

    const std::string m_sourcePath;
    mutable std::mutex m_lock;
    GalleryLook m_look;  // under m_lock, as the two below
    quint64 m_lookNumber = 0;
    std::size_t m_requestsTaken = 0;
    std::condition_variable m_wake;
    std::deque<Request> m_pending;            // the newest at the back, taken first
    std::unordered_set<std::size_t> m_asked;  // pending or being made
    bool m_ending = false;
    std::atomic<bool> m_cancel = false;  // raised with m_ending, read by the decoding outside the lock
    std::vector<std::thread> m_workers;
};

}  // namespace gallery
