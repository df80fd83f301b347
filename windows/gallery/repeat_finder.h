// Tells the gallery's repeats apart off the window's thread: one worker, reading each source through a
// file of its own, gives each found image, in the order found, the class of its stand-alone file's
// bytes (the same class as the first image with the same bytes). Only images whose file is as long as
// another's can repeat, and only those whose first few KiB are the same too: an image is told apart by
// its length, then by the digest of its head, and only then by the digest of its whole file, each read
// only once an image before it matched at the step before. So the long extents the plain methods give
// are rarely read whole. Classes are handed to the window's thread in batches, at most once per short
// interval.
#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/found_image.h"
#include "platform/binary_file.h"
#include "platform/file_error.h"

namespace gallery {

class RepeatFinder : public QObject {
    Q_OBJECT

  public:
    // Classes of consecutive images, from `first` on.
    using Classified = std::function<void(std::size_t first, const std::vector<std::uint32_t>& classes)>;
    using Failed = std::function<void(const platform::FileError& error)>;

    // Starts the worker, which reads the images of source 0 through `source` and those of the sources
    // added (addSource) from their paths; `classified` and `failed` (the first image that could not be
    // read: it, and any such after it, repeats nothing) are called on this object's thread.
    RepeatFinder(platform::BinaryFile source, Classified classified, Failed failed,
                 QObject* parent = nullptr);
    // Stops the worker, also in the middle of an image, and waits for it.
    ~RepeatFinder() override;
    RepeatFinder(const RepeatFinder&) = delete;
    RepeatFinder& operator=(const RepeatFinder&) = delete;

    // An image found, which must stay where it is for as long as the finder lives, and its source.
    struct Found {
        const engine::FoundImage* image = nullptr;
        std::uint32_t source = 0;
    };
    // Adds the next images found.
    void add(const std::vector<Found>& images);
    // Adds the path of the next source of a gallery of several (numbered from 0, before its images).
    void addSource(std::string path);

  private:
    // What is known of the first image with one key: its class, and the image itself until an image
    // after it has the same key and so the first's key of the next step is needed.
    struct First {
        Found found;
        std::uint32_t repeatClass = 0;
    };
    void work();
    // The class of `image`; false when the worker is to stop. Throws platform::FileError.
    bool classify(const Found& image, std::uint32_t& repeatClass);
    // The key of `image` at the step after its length: its length and the digest of its head, or its
    // whole digest; nothing when the worker is to stop.
    std::optional<std::string> headKey(const Found& image);
    std::optional<std::string> wholeKey(const Found& image);
    // The file `image` is read through: source 0's, or one opened from its source's path, of a few
    // kept open.
    platform::BinaryFile& readerOf(const Found& image);
    // Posts the classes not handed over yet.
    void handOver();

    platform::BinaryFile m_source;
    Classified m_classified;
    Failed m_failed;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Found> m_pending;
    std::vector<std::string> m_paths;  // of the sources added, under m_lock
    bool m_ending = false;
    std::atomic<bool> m_stop = false;
    // The worker's own: what it knows of the images classified so far.
    std::unordered_map<std::int64_t, First> m_lengths;
    std::unordered_map<std::string, First> m_heads;
    std::unordered_map<std::string, std::uint32_t> m_digests;
    std::uint32_t m_classes = 0;
    std::size_t m_handedOver = 0;
    std::vector<std::uint32_t> m_batch;
    std::unordered_map<std::uint32_t, platform::BinaryFile> m_opened;
    bool m_failureTold = false;
    std::thread m_worker;
};

}  // namespace gallery
