// imsift-scan's standard streams, shared by every scanning thread: the listing, one-line messages,
// and a progress bar for a person at a terminal, as wide as the terminal allows, that never lands
// inside a listing line.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace cli {

// Hidden: no bar. Shown: a bar on standard error. SharesOutputTerminal: the same, and standard
// output is that terminal too, so the bar is taken away before listing text is written.
enum class ProgressBar { Hidden, Shown, SharesOutputTerminal };

// Where imsift-scan writes: `writeOutput` throws platform::FileError when the output fails.
struct CommandStreams {
    std::function<void(std::string_view)> writeOutput;
    std::function<void(std::string_view)> writeError;
    ProgressBar bar = ProgressBar::Hidden;
    // The width of the terminal the bar is drawn on, in columns, asked before each drawing; none,
    // or 0, when not known.
    std::function<int()> columns = nullptr;
};

class Console {
  public:
    Console(const CommandStreams& streams, ProgressBar bar);

    // Writes listing text to standard output. Throws platform::FileError.
    void output(std::string_view text);
    // Writes "imsift-scan: " and `line` as one line on standard error.
    void message(const std::string& line);
    // Sets the bytes that make 100%.
    void setTotal(std::int64_t bytes);
    // Counts `bytes` more into the total, for a source whose length is known only once it is open.
    void addTotal(std::int64_t bytes);
    // Counts `bytes` more as scanned, redrawing the bar when its percentage changes.
    void advance(std::int64_t bytes);
    // Takes the bar away, leaving the terminal as it was before.
    void finish();

  private:
    // The columns the bar may take now.
    int roomLocked() const;
    void drawLocked(int percent);
    void eraseLocked();

    const CommandStreams& m_streams;
    ProgressBar m_bar;
    std::mutex m_lock;
    std::atomic<std::int64_t> m_done{0};
    std::atomic<std::int64_t> m_total{0};
    std::atomic<int> m_percent{-1};
    bool m_drawn = false;
    int m_drawnColumns = 0;
};

}  // namespace cli
