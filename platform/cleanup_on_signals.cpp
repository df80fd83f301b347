// The handler does only async-signal-safe work: unlinkat() on held descriptors, then the default
// action of the same signal, re-raised so that the parent learns how the program ended.
#include "platform/cleanup_on_signals.h"

#include <signal.h>

#include <cerrno>

#include "platform/cleanup_registry.h"
#include "platform/stale_work_folders.h"

namespace platform {
namespace {

constexpr int kCleanupSignals[] = {SIGHUP, SIGINT, SIGPIPE, SIGTERM};

extern "C" void removeAndEnd(int signal) {
    const int savedErrno = errno;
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
}

EndingSignalsDeferred::~EndingSignalsDeferred() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }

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
