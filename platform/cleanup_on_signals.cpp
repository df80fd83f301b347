// The handler does only async-signal-safe work: unlinkat() on held descriptors, then the default
// action of the same signal, re-raised so that the parent learns how the program ended.
#include "platform/cleanup_on_signals.h"

#include <signal.h>
#include <time.h>

#include <atomic>
#include <cerrno>

#include "platform/cleanup_registry.h"
#include "platform/stale_work_folders.h"

namespace platform {
namespace {

constexpr int kCleanupSignals[] = {SIGHUP, SIGINT, SIGPIPE, SIGTERM};

// A signal goes to any thread that takes it, so others may be half-way through making a file:
// the handler lets them finish holding it, and lets no new one start.
std::atomic<int> g_threadsMakingFiles{0};
std::atomic<bool> g_ending{false};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler uses these");

void pauseBriefly() noexcept {
    const timespec pause{0, 1000000};
    ::nanosleep(&pause, nullptr);
}

extern "C" void removeAndEnd(int signal) {
    const int savedErrno = errno;
    g_ending = true;
    // Bounded, so that a thread stopped inside its few calls cannot keep the program from ending.
    for (int waited = 0; g_threadsMakingFiles.load() > 0 && waited < 2000; ++waited) pauseBriefly();
    removeHeldEntries();
    // Blocked while this handler runs, the re-raised signal ends the program as it returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    errno = savedErrno;
}

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kCleanupSignals) sigaddset(&set, signal);
    return set;
}

}  // namespace

EndingSignalsDeferred::EndingSignalsDeferred() {
    const sigset_t set = endingSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, &m_previous);
    ++g_threadsMakingFiles;
    if (g_ending) {
        // Another thread is removing what is held and ending the program: make nothing more.
        --g_threadsMakingFiles;
        for (;;) pauseBriefly();
    }
}

EndingSignalsDeferred::~EndingSignalsDeferred() {
    --g_threadsMakingFiles;
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

void installCleanupOnSignals() {
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    // A second ending signal waits until the first one's removal is done.
    action.sa_mask = endingSignals();
    for (const int signal : kCleanupSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0) continue;
        if (previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
    // A write past a file-size limit then fails with EFBIG, which the normal error path reports,
    // instead of ending the program without a word and leaving its files.
    ::signal(SIGXFSZ, SIG_IGN);
    sweepStaleWorkFolders();
}

}  // namespace platform
