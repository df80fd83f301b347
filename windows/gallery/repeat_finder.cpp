// RepeatFinder: lengths first, digests only where two files are as long, classes in batches.
#include "windows/gallery/repeat_finder.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "frontend/picture_digest.h"
#include "windows/gallery/gallery_search_host.h"

namespace gallery {
namespace {

// How much of a file the second step compares: most pictures that are not the same differ in it.
constexpr std::int64_t kHeadBytes = 4096;
// Sources of a gallery of several kept open at once.
constexpr std::size_t kOpenSources = 8;

}  // namespace

RepeatFinder::RepeatFinder(platform::BinaryFile source, Classified classified, Failed failed, QObject* parent)
    : QObject(parent),
      m_source(std::move(source)),
      m_classified(std::move(classified)),
      m_failed(std::move(failed)),
      m_worker([this] { work(); }) {}

RepeatFinder::~RepeatFinder() {
    {
        const std::lock_guard lock(m_lock);
        m_ending = true;
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void RepeatFinder::addSource(std::string path) {
    const std::lock_guard lock(m_lock);
    m_paths.push_back(std::move(path));
}

platform::BinaryFile& RepeatFinder::readerOf(const Found& image) {
    const auto at = m_opened.find(image.source);
    if (at != m_opened.end()) return at->second;
    std::string path;
    {
        const std::lock_guard lock(m_lock);
        if (m_paths.empty()) return m_source;  // a gallery of one source
        if (image.source < m_paths.size()) path = m_paths[image.source];
    }
    // Sources come one after another, so a few kept open serve nearly every image.
    if (m_opened.size() >= kOpenSources) m_opened.clear();
    return m_opened.emplace(image.source, platform::BinaryFile::openForReading(path)).first->second;
}

void RepeatFinder::add(const std::vector<Found>& images) {
    if (images.empty()) return;
    {
        const std::lock_guard lock(m_lock);
        m_pending.insert(m_pending.end(), images.begin(), images.end());
    }
    m_wake.notify_one();
}

std::optional<std::string> RepeatFinder::headKey(const Found& found) {
    // The first kHeadBytes of the file: the made bytes, then the source's runs cut there.
    const engine::FoundImage& image = *found.image;
    engine::FoundImage head = image;
    std::int64_t left = kHeadBytes - static_cast<std::int64_t>(head.made.size());
    head.sourceBytes = std::clamp<std::int64_t>(head.sourceBytes, 0, std::max<std::int64_t>(left, 0));
    left -= head.sourceBytes;
    head.morePieces.clear();
    for (const engine::SourcePiece& piece : image.morePieces) {
        if (left <= 0) break;
        head.morePieces.push_back({piece.start, std::min(piece.bytes, left)});
        left -= head.morePieces.back().bytes;
    }
    std::optional<std::string> digest = frontend::pictureDigest(readerOf(found), head, m_stop);
    if (!digest) return std::nullopt;
    return std::to_string(image.fileLength()) + ':' + *digest;
}

std::optional<std::string> RepeatFinder::wholeKey(const Found& found) {
    return frontend::pictureDigest(readerOf(found), *found.image, m_stop);
}

bool RepeatFinder::classify(const Found& found, std::uint32_t& repeatClass) {
    const engine::FoundImage& image = *found.image;
    // An image that cannot be written has no bytes to compare: it repeats nothing.
    if (image.unwritable != nullptr) {
        repeatClass = m_classes++;
        return true;
    }
    const auto [length, newLength] = m_lengths.try_emplace(image.fileLength(), First{found, m_classes});
    if (newLength) {
        repeatClass = m_classes++;
        return true;
    }
    // The second image of this length: the first one's head is needed now, once.
    if (length->second.found.image != nullptr) {
        const First first = length->second;
        // Taken first: a first that cannot be read is compared no more.
        length->second.found.image = nullptr;
        const std::optional<std::string> key = headKey(first.found);
        if (!key) return false;
        m_heads.emplace(*key, first);
    }
    const std::optional<std::string> key = headKey(found);
    if (!key) return false;
    const auto [head, newHead] = m_heads.try_emplace(*key, First{found, m_classes});
    if (newHead) {
        repeatClass = m_classes++;
        return true;
    }
    // A file no longer than its head is the same as the first with that head.
    if (image.fileLength() <= kHeadBytes) {
        repeatClass = head->second.repeatClass;
        return true;
    }
    if (head->second.found.image != nullptr) {
        const First first = head->second;
        head->second.found.image = nullptr;
        const std::optional<std::string> digest = wholeKey(first.found);
        if (!digest) return false;
        m_digests.emplace(*digest, first.repeatClass);
    }
    const std::optional<std::string> digest = wholeKey(found);
    if (!digest) return false;
    const auto [known, added] = m_digests.try_emplace(*digest, m_classes);
    repeatClass = known->second;
    if (added) ++m_classes;
    return true;
}

void RepeatFinder::handOver() {
    if (m_batch.empty()) return;
    auto classes = std::make_shared<std::vector<std::uint32_t>>(std::move(m_batch));
    m_batch.clear();
    const std::size_t first = m_handedOver;
    m_handedOver += classes->size();
    // Dropped by Qt when this object has gone.
    QMetaObject::invokeMethod(
        this, [this, first, classes] { m_classified(first, *classes); }, Qt::QueuedConnection);
}

void RepeatFinder::work() {
    auto lastHandOver = std::chrono::steady_clock::now();
    for (;;) {
        Found found;
        {
            std::unique_lock lock(m_lock);
            if (m_pending.empty()) {
                lock.unlock();
                handOver();
                lock.lock();
                m_wake.wait(lock, [this] { return m_ending || !m_pending.empty(); });
            }
            if (m_ending) return;
            found = m_pending.front();
            m_pending.pop_front();
        }
        std::uint32_t repeatClass = 0;
        try {
            if (!classify(found, repeatClass)) return;
        } catch (const platform::FileError& error) {
            // A source gone or changed since it was searched: its image repeats nothing, the others
            // are still told apart. The first such is told.
            repeatClass = m_classes++;
            if (!std::exchange(m_failureTold, true)) {
                QMetaObject::invokeMethod(
                    this, [this, error] { m_failed(error); }, Qt::QueuedConnection);
            }
        }
        m_batch.push_back(repeatClass);
        if (const auto now = std::chrono::steady_clock::now(); now - lastHandOver >= kHandOverInterval) {
            lastHandOver = now;
            handOver();
        }
    }
}

}  // namespace gallery
