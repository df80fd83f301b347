// The one error type of the file services: which operation failed, on which path, and the
// system's reason, so that whoever shows it can say all three in the user's words.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Changed: a source gave fewer bytes than the length taken at the start, or changed size, while
// it was being read, so what was read of it cannot be trusted to be whole.
enum class FileOp { Open, Read, Create, Write, Delete, Length, Copy, Changed };

// The reason a Changed error carries.
inline constexpr const char* kChangedWhileReading = "the file changed while being read";

class FileError : public std::runtime_error {
  public:
    // `systemCode` is the system's error number when the system gave the reason, else 0.
    FileError(FileOp op, std::string path, std::string reason, int systemCode = 0);

    FileOp op() const { return m_op; }
    const std::string& path() const { return m_path; }
    const std::string& reason() const { return m_reason; }
    // The system's error number behind the reason, or 0 when the reason is the program's own.
    int systemCode() const { return m_systemCode; }

  private:
    FileOp m_op;
    std::string m_path;
    std::string m_reason;
    int m_systemCode = 0;
};

// Builds a FileError whose reason is the system's text for errno value `err`.
FileError systemError(FileOp op, const std::string& path, int err);

}  // namespace platform
