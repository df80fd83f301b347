// The search behind Start, on a thread of its own: its host there hands the window its messages, its
// progress, the state it keeps and each image through the window's event loop, and the search waits for
// the window only where the plain flow waits: at its hand-overs (the search's Yield), so that it never
// runs more than one ahead of the window, and while an image is shown until the user is done with it. A
// stop ends either wait at once. Widgets and the program's state are touched on the window's thread only.
#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/found_image.h"
#include "engine/search_options.h"

class frmImsift;

namespace mainwindow {

class WindowSearch : public QObject {
    Q_OBJECT

  public:
    // A search of `window`'s chosen source with `options`, a child of the window; nothing runs until
    // start().
    WindowSearch(frmImsift& window, const engine::SearchOptions& options);
    // Stops the search and waits for its thread.
    ~WindowSearch() override;
    WindowSearch(const WindowSearch&) = delete;
    WindowSearch& operator=(const WindowSearch&) = delete;

    // Starts the search's thread on the source the window has chosen.
    void start();
    // Asks the search to stop at its next check; a wait for the window ends at once.
    void requestStop();
    // Waits for the search's thread to end (soon after requestStop).
    void join();
    // The window searched for.
    frmImsift& window() const { return m_window; }

    // What the host does, on the search's thread:
    // Whether the search has been asked to stop.
    bool stopRequested() const { return m_stop.load(std::memory_order_relaxed); }
    // Runs `call` on the window's thread, in the order posted, unless this search is gone by then.
    void post(std::function<void()> call);
    // Runs `call` on the window's thread after every event waiting there; returns once the hand-over
    // before it has run (the first: once it has run itself), or the search is asked to stop.
    void handOver(std::function<void()> call);
    // Has the window show `image` and returns once the user is done with it (or the search is asked to
    // stop).
    void showImage(const engine::FoundImage& image);

  signals:
    // Emitted on the window's thread after everything the search posted, once its thread has ended.
    void ended();

  private:
    // On the window's thread: the image shown is done with, the search goes on.
    void imageDone();

    frmImsift& m_window;
    const engine::SearchOptions m_options;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex: the last hand-over posted and the last one the window has run, and whether
    // an image is being shown.
    std::uint64_t m_handedOver = 0;
    std::uint64_t m_taken = 0;
    bool m_showing = false;
};

}  // namespace mainwindow
