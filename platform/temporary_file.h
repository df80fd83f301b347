// A hidden temporary file beside a target, written in full and then renamed over the target, so
// that a failure or an ending by signal leaves neither a half-written target nor the temporary.
#pragma once

#include <string>

#include "platform/cleanup_registry.h"
#include "platform/file_error.h"

namespace platform {

enum class Overwrite { Replace, Never };

class TemporaryFile {
  public:
    // Creates ".NAME.XXXXXX" (mode 0600) in the folder of `target`, through a descriptor of that
    // folder, and holds it for removal at any ending. Errors name `target`, with `op`. Throws
    // FileError.
    TemporaryFile(const std::string& target, FileOp op);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    // Removes the temporary file unless it was handed over to the target.
    ~TemporaryFile();

    int fd() const { return m_fd; }
    // Closes the file's descriptor; returns close()'s result.
    int closeFd();
    // Renames the temporary file to the target's name in the same folder; with Overwrite::Never
    // an existing target is an error, checked atomically. Throws FileError.
    void handOver(Overwrite overwrite);

  private:
    std::string m_target;
    std::string m_targetName;
    std::string m_name;
    int m_folderFd = -1;
    int m_fd = -1;
    bool m_handedOver = false;
    CleanupHold m_hold;
};

}  // namespace platform
