// FileError: the file services' failure with its operation, path and system reason.
#include "platform/file_error.h"

#include <cstring>

namespace platform {

FileError::FileError(FileOp op, std::string path, std::string reason, int systemCode)
    : std::runtime_error(path + ": " + reason),
      m_op(op),
      m_path(std::move(path)),
      m_reason(std::move(reason)),
      m_systemCode(systemCode) {}

FileError systemError(FileOp op, const std::string& path, int err) {
    return FileError(op, path, std::strerror(err), err);
}

}  // namespace platform
