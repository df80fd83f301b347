// runInChild and PausedChild over fork(), a pipe for "ready" and waitpid().
#include "tests/support/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace testsupport {

// Both ways of running code in a child fork, turn an exception into exit code 99 and leave by
// _exit, so the copied test runner never runs its exit handlers or flushes its buffered output
// there. runInChild waits for its child at once, while PausedChild's constructor returns when the
// child is ready or has ended, and leaves the waiting to endBy. Callers get the raw wait status,
// to be taken apart with WIFEXITED, WTERMSIG and the like.
int runInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

PausedChild::PausedChild(const std::function<void()>& setUp) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(ready[0]);
        try {
            setUp();
        } catch (...) {
            ::_exit(99);
        }
        const char byte = 'r';
        if (::write(ready[1], &byte, 1) != 1) ::_exit(98);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child's byte arrives, or returns 0 at end of file if the child ended first.
    // The second needs the parent's own write end closed beforehand, or this read would never
    // return.
    if (::read(ready[0], &byte, 1) != 1) {
        // The set-up failed; the child has ended, and endBy() reports how.
    }
    ::close(ready[0]);
}

PausedChild::~PausedChild() {
    if (m_pid > 0) endBy(SIGKILL);
}

int PausedChild::endBy(int signal) {
    int status = 0;
    if (m_pid <= 0) return -1;
    ::kill(m_pid, signal);
    ::waitpid(m_pid, &status, 0);
    // The child has been reaped, so a second endBy returns -1 and the destructor sends no signal
    // to a process number that may be in use again.
    m_pid = -1;
    return status;
}

void setEnvironment(const std::string& name, const std::string& value) {
    if (value.empty()) {
        ::unsetenv(name.c_str());
    } else {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
}

std::vector<std::string> folderEntries(const std::filesystem::path& path) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(path, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
