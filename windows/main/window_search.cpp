// WindowSearch: the search's thread and its two waits for the window.
#include "windows/main/window_search.h"

#include <QMetaObject>
#include <QPointer>
#include <string>
#include <utility>

#include "engine/header_search.h"
#include "windows/main/frm_imsift.h"
#include "windows/main/window_search_host.h"

namespace mainwindow {

WindowSearch::WindowSearch(frmImsift& window, const engine::SearchOptions& options)
    : QObject(&window), m_window(window), m_options(options) {}

WindowSearch::~WindowSearch() {
    requestStop();
    join();
}

void WindowSearch::start() {
    // Taken here: the window does not change them while a search runs, and the thread need not ask.
    std::string path = m_window.state().SourcePath;
    const std::int64_t length = m_window.state().SourceLength;
    m_thread = std::thread([this, path = std::move(path), length] {
        {
            WindowSearchHost host(*this, m_window.state());
            // A failure reaches pnlMESG as the host words the Failed report: the file and the reason.
            (void)engine::openAndSearch(path, m_window.state().SourceFileNo, length, m_options, host);
        }
        post([this] { emit ended(); });
    });
}

void WindowSearch::requestStop() {
    {
        // Under the lock, so a wait that has just tested the flag cannot miss the wake-up.
        const std::lock_guard lock(m_mutex);
        m_stop.store(true, std::memory_order_relaxed);
    }
    m_wake.notify_all();
}

void WindowSearch::join() {
    if (m_thread.joinable()) m_thread.join();
}

void WindowSearch::post(std::function<void()> call) {
    // Qt drops a queued call whose context has gone, so nothing runs for a search already deleted.
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void WindowSearch::handOver(std::function<void()> call) {
    std::uint64_t ticket = 0;
    {
        const std::lock_guard lock(m_mutex);
        ticket = ++m_handedOver;
    }
    post([this, call = std::move(call), ticket] {
        call();
        {
            const std::lock_guard lock(m_mutex);
            m_taken = ticket;
        }
        m_wake.notify_all();
    });
    // The first is waited for, so that the window has shown the start and seen what was waiting (a
    // Stop) before the search goes far; after that, the one before: the search never runs more than one
    // hand-over ahead of the window, and does not wait for the window to wake up each time.
    const std::uint64_t waitedFor = ticket == 1 ? 1 : ticket - 1;
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [&] { return m_taken >= waitedFor || m_stop.load(std::memory_order_relaxed); });
}

void WindowSearch::showImage(const engine::FoundImage& image) {
    {
        const std::lock_guard lock(m_mutex);
        m_showing = true;
    }
    post([this, image] {
        const QPointer<WindowSearch> self(this);
        m_window.ShowBMP(image, [self] {
            if (self) self->imageDone();
        });
    });
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [&] { return !m_showing || m_stop.load(std::memory_order_relaxed); });
}

void WindowSearch::imageDone() {
    {
        const std::lock_guard lock(m_mutex);
        m_showing = false;
    }
    m_wake.notify_all();
}

}  // namespace mainwindow
