// WindowSearchHost: the search's reports, progress and state handed to the main window.
#include "windows/main/window_search_host.h"

#include <optional>

#include "platform/gui/event_loop.h"
#include "platform/gui/local_path.h"
#include "windows/main/frm_imsift.h"
#include "windows/main/window_search.h"
#include "windows/status_texts/search_messages.h"

namespace mainwindow {

// The first Yield always hands over, so the start message is painted at once.
WindowSearchHost::WindowSearchHost(WindowSearch& search, engine::SearchState& state)
    : engine::WorkFileHost(state),
      m_search(search),
      m_lastYield(std::chrono::steady_clock::now() - platform::kYieldInterval) {}

WindowSearchHost::~WindowSearchHost() { m_search.post(takeProgress()); }

void WindowSearchHost::report(const engine::SearchReport& report) {
    // Every search begins again at the source's first block.
    if (report.stage == engine::SearchStage::Started) m_scanPos = 1;
    const QString text = QString::fromStdString(statusText(report));
    // A failure's text names its file, which is what is shortened when the text does not fit.
    const QString path = report.error != nullptr ? platform::fromLocalPath(report.error->path()) : QString();
    m_search.post([&search = m_search, scanPos = m_scanPos, text, path] {
        frmImsift& window = search.window();
        window.state().ScanPos = scanPos;
        window.showMessage(text, path);
    });
}

void WindowSearchHost::setProgress(double percent) {
    m_progress = percent;
    m_progressPending = true;
}

void WindowSearchHost::setProgressBytes(std::int64_t done, std::int64_t total) {
    // The window searches its whole source, where the bytes behind the walk are its cursor.
    m_scanPos = done;
    WorkFileHost::setProgressBytes(done, total);
}

void WindowSearchHost::imageFound(const engine::FoundImage& image) {
    // The file header is the image's own, or the one made for it; an icon or a PNG has none.
    m_search.post([&search = m_search, fileHeader = image.fileHeader, info = image.header] {
        engine::SearchState& state = search.window().state();
        if (fileHeader) state.FileHeader = *fileHeader;
        state.InfoHeader = info;
    });
    WorkFileHost::imageFound(image);
}

std::function<void()> WindowSearchHost::takeProgress() {
    std::optional<double> progress;
    if (m_progressPending) progress = m_progress;
    m_progressPending = false;
    return [&search = m_search, scanPos = m_scanPos, progress] {
        frmImsift& window = search.window();
        window.state().ScanPos = scanPos;
        if (progress) window.pnlExec.setFloodPercent(*progress);
    };
}

void WindowSearchHost::Yield() {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastYield < platform::kYieldInterval) return;
    m_search.handOver(takeProgress());
    m_lastYield = std::chrono::steady_clock::now();
}

void WindowSearchHost::ShowBMP(const engine::FoundImage& image) {
    m_search.post(takeProgress());
    m_search.showImage(image);
}

bool WindowSearchHost::stopRequested() const { return m_search.stopRequested(); }

}  // namespace mainwindow
