// The search host behind Start, on the search's own thread: the search's reports become pnlMESG's texts,
// its progress pnlExec's percentage, each image goes through the work file to the window's ShowBMP, and
// the program's ScanPos, FileHeader and InfoHeader follow the search. All of it reaches the window through
// its WindowSearch, to be done on the window's thread; the progress is handed over at each Yield, at most
// once per short interval, so that a search over a large source is not slowed by the window.
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/work_file_host.h"

namespace mainwindow {

class WindowSearch;

class WindowSearchHost : public engine::WorkFileHost {
  public:
    // Hands over through `search`; `state` is the program's, of which the search's thread uses only the
    // files it opens (the source, the work file and its path).
    WindowSearchHost(WindowSearch& search, engine::SearchState& state);
    // Leaves pnlExec showing the last progress the search reported.
    ~WindowSearchHost() override;
    WindowSearchHost(const WindowSearchHost&) = delete;
    WindowSearchHost& operator=(const WindowSearchHost&) = delete;

    // Has pnlMESG show the report's status text (ScanPos first follows the search).
    void report(const engine::SearchReport& report) override;
    // Keeps the progress for pnlExec, which gets it at the next hand-over (and at the end): thousands of
    // blocks a second need not each touch the panel.
    void setProgress(double percent) override;
    // Keeps the block the search has reached for ScanPos, then the progress.
    void setProgressBytes(std::int64_t done, std::int64_t total) override;
    // Has the image's headers kept in FileHeader and InfoHeader, then writes the work file and shows it.
    void imageFound(const engine::FoundImage& image) override;
    // When platform::kYieldInterval has passed since it last did, hands the window the progress and
    // ScanPos (WindowSearch::handOver: the first time it waits until the window has handled every event
    // waiting, a Stop among them, later only for the hand-over before); else returns.
    void Yield() override;
    // Hands over the progress so far, then has the window show the image and waits until the user is done
    // with it.
    void ShowBMP(const engine::FoundImage& image) override;
    // Tells whether the user has stopped the search (Stop, Esc, or Close).
    bool stopRequested() const override;

  private:
    // What sets ScanPos and, when it is new, the progress kept, on the window's thread.
    std::function<void()> takeProgress();

    WindowSearch& m_search;
    std::chrono::steady_clock::time_point m_lastYield;
    engine::Position m_scanPos = 0;
    double m_progress = 0.0;
    bool m_progressPending = false;
};

}  // namespace mainwindow
