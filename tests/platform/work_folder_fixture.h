// Base folders for the work folder, made fresh for each test, and the environment that points a
// child process at them.
#pragma once

#include <sys/stat.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace testsupport {

class WorkBases {
  public:
    // Makes runtime/, cache/ and tmp/ with these modes; 0 leaves that one out.
    explicit WorkBases(mode_t runtimeMode = 0700, mode_t cacheMode = 0700, mode_t tmpMode = 01777) {
        make(runtime(), runtimeMode);
        make(cache(), cacheMode);
        make(tmp(), tmpMode);
    }

    std::string runtime() const { return (m_root.path() / "runtime").string(); }
    std::string cache() const { return (m_root.path() / "cache").string(); }
    std::string tmp() const { return (m_root.path() / "tmp").string(); }
    std::string root() const { return m_root.path().string(); }

    // For a child process: the work folder's bases are these folders (then /tmp).
    void useInThisProcess() const {
        setEnvironment("XDG_RUNTIME_DIR", exists(runtime()) ? runtime() : "");
        setEnvironment("XDG_CACHE_HOME", exists(cache()) ? cache() : "");
        setEnvironment("HOME", "");
        setEnvironment("TMPDIR", exists(tmp()) ? tmp() : "");
    }

  private:
    static bool exists(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    }
    static void make(const std::string& path, mode_t mode) {
        if (mode == 0) return;
        ::mkdir(path.c_str(), 0700);
        ::chmod(path.c_str(), mode);
    }

    TempFolder m_root;
};

}  // namespace testsupport
