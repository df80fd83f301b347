// Tells the gallery's repeats apart off the window's thread: one worker, reading the source through a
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

    // Starts the worker over `source`; `classified` and `failed` are called on this object's thread.
    RepeatFinder(platform::BinaryFile source, Classified classified, Failed failed, QObject* parent = nullptr);
    // Stops the worker, also in the middle of an image, and waits for it.
    ~RepeatFinder() override;
    RepeatFinder(const RepeatFinder&) = delete;
    RepeatFinder& operator=(const RepeatFinder&) = delete;

    // Adds the next images found, which must stay where they are for as long as the finder lives.
    void add(const std::vector<const engine::FoundImage*>& images);

  private:
    // What is known of the first image with one key: its class, and the image itself until an image
    // after it has the same key and so the first's key of the next step is needed.
    struct First {
        const engine::FoundImage* image = nullptr;
        std::uint32_t repeatClass = 0;
    };
    void work();
    // The class of `image`; false when the worker is to stop.
    bool classify(const engine::FoundImage& image, std::uint32_t& repeatClass);
    // The key of `image` at the step after its length: its length and the digest of its head, or its
    // whole digest; nothing when the worker is to stop.
    std::optional<std::string> headKey(const engine::FoundImage& image);
    std::optional<std::string> wholeKey(const engine::FoundImage& image);
    // Posts the classes not handed over yet.
    void handOver();

    platform::BinaryFile m_source;
    Classified m_classified;
    Failed m_failed;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<const engine::FoundImage*> m_pending;
    bool m_ending = false;
    std::atomic<bool> m_stop = false;
    // The worker's own: what it knows of the images classified so far.
    std::unordered_map<std::int64_t, First> m_lengths;
    std::unordered_map<std::string, First> m_heads;
    std::unordered_map<std::string, std::uint32_t> m_digests;
    std::uint32_t m_classes = 0;
    std::size_t m_handedOver = 0;
    std::vector<std::uint32_t> m_batch;
    std::thread m_worker;
};

}  // namespace gallery
