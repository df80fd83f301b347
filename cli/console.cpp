// Console: one lock over both streams, so that a line of the listing, a message and the bar are
// never written into one another.
#include "cli/console.h"

#include <algorithm>

namespace cli {
namespace {

constexpr int kBarWidth = 40;
// "\r[" + bar + "] 100%"
constexpr std::size_t kBarColumns = kBarWidth + 7;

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

void Console::drawLocked(int percent) {
    const int filled = percent * kBarWidth / 100;
    std::string bar = "\r[";
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    bar += "] " + std::to_string(percent) + "%";
    m_streams.writeError(bar);
    m_drawn = true;
}

void Console::eraseLocked() {
    std::string blank = "\r";
    blank.append(kBarColumns, ' ');
    blank += '\r';
    m_streams.writeError(blank);
    m_drawn = false;
}

}  // namespace cli
