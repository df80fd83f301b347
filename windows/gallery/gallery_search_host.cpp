// GallerySearchHost: batches, the latest status text and progress, queued to the session's thread.
#include "windows/gallery/gallery_search_host.h"

#include <QMetaObject>
#include <QString>
#include <memory>
#include <optional>

#include "windows/gallery/gallery_session.h"
#include "windows/status_texts/search_messages.h"

namespace gallery {

// The first Yield always hands over, so the gallery shows at once that the search began.
GallerySearchHost::GallerySearchHost(GallerySession& session, const std::atomic<bool>& stop)
    : m_session(session),
      m_stop(stop),
      m_lastYield(std::chrono::steady_clock::now() - platform::kYieldInterval),
      m_lastHandOver(m_lastYield - kHandOverInterval) {}

// Covers a search that ends without a closing report. The window must still exist at this point,
// since flush calls into it.
GallerySearchHost::~GallerySearchHost() { flush(); }

void GallerySearchHost::beginSource(std::uint32_t source, std::string path, ProgressShare progress) {
    m_severalSources = true;
    m_source = source;
    m_share = progress;
    m_newSources.push_back(std::move(path));
}

void GallerySearchHost::report(const engine::SearchReport& report) {
    m_stage = report.stage;
    m_method = report.method;
    if (report.stage == engine::SearchStage::ImageFound) {
        m_lastFound.size = report.image->size;
        m_lastFound.candidate = report.image->candidate;
    }
    if (report.stage == engine::SearchStage::Failed) m_failure = mainwindow::statusText(report);
    m_statusPending = true;
    // One source of several ending is only the next one's start: the batch runs on.
    if (!m_severalSources &&
        (report.stage == engine::SearchStage::Failed || report.stage == engine::SearchStage::Finished ||
         report.stage == engine::SearchStage::Stopped))
        flush();
}

void GallerySearchHost::setProgress(double percent) {
    m_progress = m_share.start + percent * m_share.share;
    m_progressPending = true;
}

void GallerySearchHost::imageFound(const engine::FoundImage& image) {
    if (m_images.empty()) {
        m_images.reserve(kHandOverImages);
        if (m_severalSources) m_imageSources.reserve(kHandOverImages);
    }
    m_images.push_back(image);
    if (m_severalSources) m_imageSources.push_back(m_source);
    if (m_images.size() >= kHandOverImages) flush();
}

void GallerySearchHost::flush() {
    handOver(true);
    m_lastHandOver = std::chrono::steady_clock::now();
}

void GallerySearchHost::handOver(bool withImages) {
    std::optional<QString> status;
    if (m_statusPending) {
        m_statusPending = false;
        const engine::SearchReport last{m_stage, m_method, &m_lastFound, nullptr};
        status = QString::fromStdString(
            m_stage == engine::SearchStage::Failed ? m_failure : mainwindow::statusText(last));
    }
    std::optional<double> progress;
    if (m_progressPending) {
        m_progressPending = false;
        progress = m_progress;
    }
    if ((!withImages || m_images.empty()) && m_newSources.empty() && !status && !progress) return;
    // Shared, so the queued call can be copied; the session takes the images out once.
    struct Batch {
        std::vector<std::string> sources;
        std::vector<engine::FoundImage> images;
        std::vector<std::uint32_t> imageSources;
    };
    auto batch = std::make_shared<Batch>();
    batch->sources = std::move(m_newSources);
    m_newSources.clear();
    if (withImages) {
        batch->images = std::move(m_images);
        batch->imageSources = std::move(m_imageSources);
        m_images.clear();
        m_imageSources.clear();
    }
    // Run only while the session lives: Qt drops a queued call whose context has gone.
    GallerySession* session = &m_session;
    QMetaObject::invokeMethod(
        session,
        [session, batch, status, progress] {
            // A source before its images.
            for (std::string& source : batch->sources) session->addSource(std::move(source));
            if (!batch->images.empty()) session->addImages(std::move(batch->images), batch->imageSources);
            if (status) session->setStatus(*status);
            if (progress) session->setProgress(*progress);
        },
        Qt::QueuedConnection);
}

void GallerySearchHost::Yield() {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastYield < platform::kYieldInterval) return;
    if (now - m_lastHandOver >= kHandOverInterval) {
        flush();
    } else {
        // The words and the progress; the images wait for their interval.
        handOver(false);
    }
    m_lastYield = std::chrono::steady_clock::now();
}

bool GallerySearchHost::stopRequested() const { return m_stop.load(std::memory_order_relaxed); }

}  // namespace gallery
