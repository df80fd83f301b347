// RepeatFinder: lengths first, digests only where two files are as long, classes in batches.
#include "windows/gallery/repeat_finder.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <memory>

#include "frontend/picture_digest.h"
#include "windows/gallery/gallery_search_host.h"

namespace gallery {
namespace {

// How much of a file the second step compares: most pictures that are not the same differ in it.
constexpr std::int64_t kHeadBytes = 4096;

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

void RepeatFinder::add(const std::vector<const engine::FoundImage*>& images) {
    if (images.empty()) return;
    {
        const std::lock_guard lock(m_lock);
        m_pending.insert(m_pending.end(), images.begin(), images.end());
    }
    m_wake.notify_one();
}

std::optional<std::string> RepeatFinder::headKey(const engine::FoundImage& image) {
    // The first kHeadBytes of the file: the made bytes, then the source's runs cut there.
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
    std::optional<std::string> digest = frontend::pictureDigest(m_source, head, m_stop);
    if (!digest) return std::nullopt;
    return std::to_string(image.fileLength()) + ':' + *digest;
}

std::optional<std::string> RepeatFinder::wholeKey(const engine::FoundImage& image) {
    return frontend::pictureDigest(m_source, image, m_stop);
}

bool RepeatFinder::classify(const engine::FoundImage& image, std::uint32_t& repeatClass) {
    // An image that cannot be written has no bytes to compare: it repeats nothing.
    if (image.unwritable != nullptr) {
        repeatClass = m_classes++;
        return true;
    }
    const auto [length, newLength] = m_lengths.try_emplace(image.fileLength(), First{&image, m_classes});
    if (newLength) {
        repeatClass = m_classes++;
        return true;
    }
    // The second image of this length: the first one's head is needed now, once.
    if (length->second.image != nullptr) {
        const std::optional<std::string> key = headKey(*length->second.image);
        if (!key) return false;
        m_heads.emplace(*key, length->second);
        length->second.image = nullptr;
    }
    const std::optional<std::string> key = headKey(image);
    if (!key) return false;
    const auto [head, newHead] = m_heads.try_emplace(*key, First{&image, m_classes});
    if (newHead) {
        repeatClass = m_classes++;
        return true;
    }
    // A file no longer than its head is the same as the first with that head.
    if (image.fileLength() <= kHeadBytes) {
        repeatClass = head->second.repeatClass;
        return true;
    }
    if (head->second.image != nullptr) {
        const std::optional<std::string> digest = wholeKey(*head->second.image);
        if (!digest) return false;
        m_digests.emplace(*digest, head->second.repeatClass);
        head->second.image = nullptr;
    }
    const std::optional<std::string> digest = wholeKey(image);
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
    try {
        for (;;) {
            const engine::FoundImage* image = nullptr;
            {
                std::unique_lock lock(m_lock);
                if (m_pending.empty()) {
                    lock.unlock();
                    handOver();
                    lock.lock();
                    m_wake.wait(lock, [this] { return m_ending || !m_pending.empty(); });
                }
                if (m_ending) return;
                image = m_pending.front();
                m_pending.pop_front();
            }
            std::uint32_t repeatClass = 0;
            if (!classify(*image, repeatClass)) return;
            m_batch.push_back(repeatClass);
            if (const auto now = std::chrono::steady_clock::now(); now - lastHandOver >= kHandOverInterval) {
                lastHandOver = now;
                handOver();
            }
        }
    } catch (const platform::FileError& error) {
        // The source went or changed: what was told stays, the rest is not told apart.
        handOver();
        QMetaObject::invokeMethod(
            this, [this, error] { m_failed(error); }, Qt::QueuedConnection);
    }
}

}  // namespace gallery
