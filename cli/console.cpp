// Console: one lock over both streams, so that a line of the listing, a message and the bar are
// never written into one another.
#include "cli/console.h"

#include <algorithm>

namespace cli {
namespace {

constexpr int kBarWidth = 40;
// "[" before the bar, "] 100%" after it.
constexpr int kFrameColumns = 7;
// "100%" alone, for a terminal too narrow for any bar.
constexpr int kNumberColumns = 4;

// The line for `percent` in at most `room` columns: the bar as wide as fits (never wider than
// kBarWidth), or the number alone, or nothing.
std::string barLine(int percent, int room) {
    const std::string number = std::to_string(percent) + "%";
    const int width = std::min(kBarWidth, room - kFrameColumns);
    if (width < 1) return room >= kNumberColumns ? number : std::string();
    const int filled = percent * width / 100;
    std::string line = "[";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(width - filled), '.');
    return line + "] " + number;
}

}  // namespace

Console::Console(const CommandStreams& streams, ProgressBar bar) : m_streams(streams), m_bar(bar) {}

void Console::output(std::string_view text) {
    const std::lock_guard lock(m_lock);
    const bool redraw = m_drawn && m_bar == ProgressBar::SharesOutputTerminal;
    if (redraw) eraseLocked();
    m_streams.writeOutput(text);
    if (redraw) drawLocked(m_percent.load());
}

void Console::message(const std::string& line) {
    const std::lock_guard lock(m_lock);
    const bool redraw = m_drawn;
    if (redraw) eraseLocked();
    m_streams.writeError("imsift-scan: " + line + "\n");
    if (redraw) drawLocked(m_percent.load());
}

void Console::setTotal(std::int64_t bytes) { m_total = bytes; }

void Console::addTotal(std::int64_t bytes) { m_total += bytes; }

void Console::advance(std::int64_t bytes) {
    if (m_bar == ProgressBar::Hidden || m_total <= 0) return;
    const std::int64_t done = m_done.fetch_add(bytes) + bytes;
    const int percent = static_cast<int>(std::clamp<std::int64_t>(done * 100 / m_total, 0, 100));
    if (percent == m_percent.load()) return;
    const std::lock_guard lock(m_lock);
    if (percent <= m_percent.load()) return;
    m_percent = percent;
    drawLocked(percent);
}

void Console::finish() {
    const std::lock_guard lock(m_lock);
    if (m_drawn) eraseLocked();
}

int Console::roomLocked() const {
    const int columns = m_streams.columns ? m_streams.columns() : 0;
    // The last column is left free: a line that fills it makes some terminals wrap, and a wrapped
    // bar is one that \r cannot take back.
    return columns > 0 ? columns - 1 : kBarWidth + kFrameColumns;
}

void Console::drawLocked(int percent) {
    const std::string line = barLine(percent, roomLocked());
    m_streams.writeError("\r" + line);
    m_drawnColumns = static_cast<int>(line.size());
    m_drawn = true;
}

void Console::eraseLocked() {
    std::string blank = "\r";
    // No more than the terminal holds now, or the blank itself would wrap after a resize.
    blank.append(static_cast<std::size_t>(std::min(m_drawnColumns, roomLocked())), ' ');
    blank += '\r';
    m_streams.writeError(blank);
    m_drawn = false;
}

}  // namespace cli
