// WindowSearchHost: the search's reports drawn on the main window, with a cheap Yield.
#include "windows/main/window_search_host.h"

#include "platform/gui/event_loop.h"
#include "windows/main/frm_imsift.h"
#include "windows/status_texts/search_messages.h"

namespace mainwindow {

// The first Yield always processes events, so the start message is painted at once.
WindowSearchHost::WindowSearchHost(frmImsift& window)
    : engine::WorkFileHost(window.state()),
      m_window(window),
      m_lastYield(std::chrono::steady_clock::now() - platform::kYieldInterval) {}

void WindowSearchHost::report(const engine::SearchReport& report) {
    // Every search begins again at the source's first block.
    if (report.stage == engine::SearchStage::Started) state().ScanPos = 1;
    m_window.showMessage(QString::fromStdString(statusText(report)));
}

WindowSearchHost::~WindowSearchHost() { showProgress(); }

void WindowSearchHost::setProgress(double percent) {
    m_progress = percent;
    m_progressPending = true;
}

void WindowSearchHost::setProgressBytes(std::int64_t done, std::int64_t total) {
    // The window searches its whole source, where the bytes behind the walk are its cursor.
    state().ScanPos = done;
    WorkFileHost::setProgressBytes(done, total);
}

void WindowSearchHost::imageFound(const engine::FoundImage& image) {
    // The file header is the image's own, or the one made for it; an icon or a PNG has none.
    if (image.fileHeader) state().FileHeader = *image.fileHeader;
    state().InfoHeader = image.header;
    WorkFileHost::imageFound(image);
}

void WindowSearchHost::showProgress() {
    if (!m_progressPending) return;
    m_progressPending = false;
    m_window.pnlExec.setFloodPercent(m_progress);
}

void WindowSearchHost::Yield() {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastYield < platform::kYieldInterval) return;
    showProgress();
    platform::Yield();
    m_lastYield = std::chrono::steady_clock::now();
}

void WindowSearchHost::ShowBMP(const engine::FoundImage& image) {
    showProgress();
    m_window.ShowBMP(image);
}

bool WindowSearchHost::stopRequested() const { return m_window.isStopRequested(); }

}  // namespace mainwindow
