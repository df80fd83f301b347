// WindowSearchHost: the search's reports drawn on the main window, with a cheap Yield.
#include "windows/main/window_search_host.h"

#include "platform/gui/event_loop.h"
#include "windows/main/frm_imsift.h"

namespace mainwindow {

// The first Yield always processes events, so the start message is painted at once.
WindowSearchHost::WindowSearchHost(frmImsift& window)
    : m_window(window), m_lastYield(std::chrono::steady_clock::now() - kYieldInterval) {}

void WindowSearchHost::setMessage(const std::string& text) {
    m_window.showMessage(QString::fromStdString(text));
}

void WindowSearchHost::setProgress(double percent) { m_window.pnlExec.setFloodPercent(percent); }

void WindowSearchHost::Yield() {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastYield < kYieldInterval) return;
    platform::Yield();
    m_lastYield = std::chrono::steady_clock::now();
}

void WindowSearchHost::ShowBMP() { m_window.ShowBMP(); }

bool WindowSearchHost::stopRequested() const { return m_window.isStopRequested(); }

}  // namespace mainwindow
