// Ending by a signal leaves nothing behind: the signals that end a program at a terminal, a
// logout or a closed pipe remove the held files and folders before the program ends by them.
#pragma once

#include <signal.h>

namespace platform {

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove every held entry (cleanup_registry.h) and
// then end the program by the same signal, so the caller sees the usual status (130, 143, 129,
// 141). A signal that was ignored when the program started stays ignored (as nohup wants).
// SIGXFSZ is ignored, so a file-size limit is a write error ("File too large"). Also removes the
// work folders that instances which died without cleaning up left behind.
void installCleanupOnSignals();

// While one lives, this thread takes none of those signals; they wait until it is gone. Used
// around making a file and holding it for removal, so that a signal comes either before the file
// exists or after it is held, and the handler never removes a name it does not own.
class EndingSignalsDeferred {
  public:
    EndingSignalsDeferred();
    ~EndingSignalsDeferred();
    EndingSignalsDeferred(const EndingSignalsDeferred&) = delete;
    EndingSignalsDeferred& operator=(const EndingSignalsDeferred&) = delete;

  private:
    sigset_t m_previous;
};

}  // namespace platform
