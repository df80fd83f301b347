// Runs part of a test in a child process, so that a test can set the environment, make the
// one-per-process work folder afresh, or end the child by a signal without touching the runner.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// The wait status of a child that ran `body` and exited with its result (99 if it threw).
int runInChild(const std::function<int()>& body);

// A child that runs `setUp`, tells the parent it is ready, and then waits for a signal.
class PausedChild {
  public:
    explicit PausedChild(const std::function<void()>& setUp);
    ~PausedChild();
    PausedChild(const PausedChild&) = delete;
    PausedChild& operator=(const PausedChild&) = delete;

    // Sends `signal` and returns the child's wait status.
    int endBy(int signal);

  private:
    pid_t m_pid = -1;
};

// Sets the environment variable `name` to `value` for this process (unset when empty).
void setEnvironment(const std::string& name, const std::string& value);

// The names in the folder `path`, sorted.
std::vector<std::string> folderEntries(const std::filesystem::path& path);

}  // namespace testsupport
