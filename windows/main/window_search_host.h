// The search host behind Start: the search's reports go to pnlMESG in the window's words, its progress
// to pnlExec, each image through the work file to the window's ShowBMP, and its Yield lets the windows
// run, at most once per short interval so that a search over a large source is not slowed by event
// processing. It keeps the program's ScanPos, FileHeader and InfoHeader as the search moves on.
#pragma once

#include <chrono>

#include "engine/work_file_host.h"
#include "platform/gui/event_loop.h"

class frmImsift;

namespace mainwindow {

class WindowSearchHost : public engine::WorkFileHost {
  public:
    explicit WindowSearchHost(frmImsift& window);
    // Leaves pnlExec showing the last progress the search reported.
    ~WindowSearchHost() override;
    WindowSearchHost(const WindowSearchHost&) = delete;
    WindowSearchHost& operator=(const WindowSearchHost&) = delete;

    // Shows the report's status text in the window's pnlMESG.
    void report(const engine::SearchReport& report) override;
    // Keeps the progress for pnlExec, which gets it when events are next processed (and at the
    // end): thousands of blocks a second need not each touch the panel.
    void setProgress(double percent) override;
    // Moves ScanPos to the block the search has reached, then keeps the progress.
    void setProgressBytes(std::int64_t done, std::int64_t total) override;
    // Keeps the image's headers in FileHeader and InfoHeader, then writes the work file and shows it.
    void imageFound(const engine::FoundImage& image) override;
    // Processes waiting window events when platform::kYieldInterval has passed since it last did; else
    // returns.
    void Yield() override;
    // Shows the progress so far, then runs the window's ShowBMP and returns when it is done.
    void ShowBMP(const engine::FoundImage& image) override;
    // Tells whether the user has stopped the search (Stop, Esc, or Close).
    bool stopRequested() const override;

  private:
    void showProgress();

    frmImsift& m_window;
    std::chrono::steady_clock::time_point m_lastYield;
    double m_progress = 0.0;
    bool m_progressPending = false;
};

}  // namespace mainwindow
