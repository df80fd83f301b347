// isTerminal over isatty; the width over TIOCGWINSZ, read again after SIGWINCH.
#include "platform/terminal.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

namespace platform {
namespace {

int descriptorOf(StandardStream stream) {
    return stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

// Counted rather than flagged, so each TerminalWidth sees every resize whoever else looked first.
std::atomic<unsigned> g_resizes{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "touched from a signal handler");

void countResize(int) { g_resizes.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

bool isTerminal(StandardStream stream) { return ::isatty(descriptorOf(stream)) == 1; }

int terminalColumns(StandardStream stream) {
    winsize size{};
    if (::ioctl(descriptorOf(stream), TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

void watchTerminalResizes() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = countResize;
        sigemptyset(&action.sa_mask);
        // A resize must not cut short a read or a write of the scan.
        action.sa_flags = SA_RESTART;
        return ::sigaction(SIGWINCH, &action, nullptr) == 0;
    }();
    (void)installed;
}

int TerminalWidth::columns() {
    const unsigned resizes = g_resizes.load(std::memory_order_relaxed);
    if (m_columns < 0 || resizes != m_resizesSeen) {
        m_resizesSeen = resizes;
        m_columns = terminalColumns(m_stream);
    }
    return m_columns;
}

}  // namespace platform
