// How long a posted event waits before the window's thread handles it: the benchmarks' measure of
// whether the windows stay responsive while a search runs.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace benchsupport {

using Clock = std::chrono::steady_clock;

// An event stamped when it was posted.
class StampedEvent : public QEvent {
  public:
    static QEvent::Type kind() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    StampedEvent() : QEvent(kind()), posted(Clock::now()) {}
    Clock::time_point posted;
};

// Receives stamped events and keeps the longest wait and how many came.
class LatencyProbe : public QObject {
  public:
    double worstMs = 0.0;
    int handled = 0;

    bool event(QEvent* e) override {
        if (e->type() != StampedEvent::kind()) return QObject::event(e);
        const auto waited = Clock::now() - static_cast<StampedEvent*>(e)->posted;
        worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(waited).count());
        ++handled;
        return true;
    }
};

// Posts a stamped event to `probe` every 5 ms from a thread of its own, for as long as it lives.
class Poster {
  public:
    explicit Poster(LatencyProbe& probe)
        : m_thread([this, &probe] {
              while (m_running) {
                  QCoreApplication::postEvent(&probe, new StampedEvent);
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          }) {}
    ~Poster() {
        m_running = false;
        m_thread.join();
        QCoreApplication::processEvents();
    }
    Poster(const Poster&) = delete;
    Poster& operator=(const Poster&) = delete;

  private:
    std::atomic<bool> m_running{true};
    std::thread m_thread;
};

}  // namespace benchsupport
