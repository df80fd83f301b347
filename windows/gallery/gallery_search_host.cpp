// GallerySearchHost: batches for the model, the latest status text, a cheap Yield.
#include "windows/gallery/gallery_search_host.h"

#include "platform/gui/event_loop.h"
#include "windows/gallery/gallery_session.h"
#include "windows/status_texts/search_messages.h"

namespace gallery {

// The first Yield always processes events, so the gallery shows at once that the search began.
GallerySearchHost::GallerySearchHost(GallerySession& session, std::function<bool()> outsideStop)
    : m_session(session),
      m_outsideStop(std::move(outsideStop)),
      m_lastYield(std::chrono::steady_clock::now() - platform::kYieldInterval),
      m_lastHandOver(m_lastYield - kHandOverInterval) {}

GallerySearchHost::~GallerySearchHost() { flush(); }

void GallerySearchHost::report(const engine::SearchReport& report) {
    // Thousands of images a second need not each set a label; the last text is what is seen.
    m_stage = report.stage;
    m_method = report.method;
    if (report.stage == engine::SearchStage::ImageFound) {
        m_lastFound.size = report.image->size;
        m_lastFound.candidate = report.image->candidate;
    }
    if (report.stage == engine::SearchStage::Failed) m_failure = mainwindow::statusText(report);
    m_statusPending = true;
    if (report.stage == engine::SearchStage::Failed || report.stage == engine::SearchStage::Finished ||
        report.stage == engine::SearchStage::Stopped)
        flush();
}

void GallerySearchHost::setProgress(double percent) {
    m_progress = percent;
    m_progressPending = true;
}

void GallerySearchHost::imageFound(const engine::FoundImage& image) { m_images.push_back(image); }

void GallerySearchHost::flush() {
    if (!m_images.empty()) {
        m_session.addImages(std::move(m_images));
        m_images.clear();
        m_lastHandOver = std::chrono::steady_clock::now();
    }
    showKept();
}

void GallerySearchHost::showKept() {
    if (m_statusPending) {
        m_statusPending = false;
        const engine::SearchReport last{m_stage, m_method, &m_lastFound, nullptr};
        m_session.setStatus(QString::fromStdString(
            m_stage == engine::SearchStage::Failed ? m_failure : mainwindow::statusText(last)));
    }
    if (m_progressPending) {
        m_progressPending = false;
        m_session.setProgress(m_progress);
    }
}

void GallerySearchHost::Yield() {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastYield < platform::kYieldInterval) return;
    if (now - m_lastHandOver >= kHandOverInterval) {
        flush();
    } else {
        showKept();
    }
    platform::Yield();
    m_lastYield = std::chrono::steady_clock::now();
}

bool GallerySearchHost::stopRequested() const {
    return m_session.isStopRequested() || (m_outsideStop && m_outsideStop());
}

}  // namespace gallery
