// The search host behind Start: the search's status goes to pnlMESG, its progress to pnlExec, each
// image to the window's ShowBMP, and its Yield lets the windows run, at most once per short interval
// so that a search over a large source is not slowed by event processing.
#pragma once

#include <chrono>

#include "engine/search_host.h"

class frmImsift;

namespace mainwindow {

// How often at most a search's Yield processes window events; well under what a person notices.
inline constexpr std::chrono::milliseconds kYieldInterval{8};

class WindowSearchHost : public engine::SearchHost {
  public:
    explicit WindowSearchHost(frmImsift& window);

    // Shows the status text in the window's pnlMESG.
    void setMessage(const std::string& text) override;
    // Sets the window's pnlExec (which repaints only when what it draws changes).
    void setProgress(double percent) override;
    // Processes waiting window events when kYieldInterval has passed since it last did; else returns.
    void Yield() override;
    // Runs the window's ShowBMP and returns when it is done.
    void ShowBMP() override;
    // Tells whether the user has stopped the search (Stop, Esc, or Close).
    bool stopRequested() const override;

  private:
    frmImsift& m_window;
    std::chrono::steady_clock::time_point m_lastYield;
};

}  // namespace mainwindow
