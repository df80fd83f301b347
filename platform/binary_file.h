// A file opened for binary reading or writing, addressed by 1-based positions: every read and
// write names where it happens, and none relies on a current position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_error.h"

namespace platform {

// A 1-based byte position in a file: the first byte is position 1.
using Position = std::int64_t;

class BinaryFile {
  public:
    BinaryFile() = default;
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    ~BinaryFile();

    // Opens an existing regular file for reading; never creates one. Throws FileError.
    static BinaryFile openForReading(const std::string& path);
    // Creates a new file for writing (mode 0600); fails if the name exists, and never follows a
    // symbolic link planted at that name. Throws FileError.
    static BinaryFile createForWriting(const std::string& path);
    // The same for `name` inside the open folder `folderFd`, never by a path; `shownPath` is
    // what errors and path() name. Throws FileError.
    static BinaryFile createForWritingIn(int folderFd, const std::string& name, const std::string& shownPath);
    // Takes over `fd`, open for writing, as a file that errors name `path`; closes it when done.
    static BinaryFile adoptForWriting(int fd, std::string path);
    // Takes over `fd`, open for reading, as a file read through the read-ahead window.
    static BinaryFile adoptForReading(int fd, std::string path);
    // A second handle on the same open file, for a reader of its own. Throws FileError.
    BinaryFile duplicate() const;

    // Reads up to buffer.size() bytes at `pos`; returns how many there were (fewer at the end of
    // the file, none past it). Throws FileError.
    std::size_t readAt(Position pos, std::span<std::uint8_t> buffer);
    // Reads up to buffer.size() bytes at `pos` straight into `buffer`, past the read-ahead window:
    // for large reads into a page-aligned buffer, which the system copies into fastest.
    std::size_t readDirect(Position pos, std::span<std::uint8_t> buffer);
    // Reads buffer.size() bytes at `pos`; bytes past the end of the file read as zero.
    void readZeroFilled(Position pos, std::span<std::uint8_t> buffer);
    // Writes all of `bytes` at `pos`. Throws FileError.
    void writeAt(Position pos, std::span<const std::uint8_t> bytes);
    // Closes the file; for a written file, reports a failure the system gives only at close.
    void close();

    bool isOpen() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }
    // The system's descriptor, for the platform's own calls on an open file; -1 when closed.
    int descriptor() const { return m_fd; }

  private:
    // Windowed reads go through the read-ahead window; Direct ones straight to the system.
    enum class ReadAhead { Windowed, Direct };
    BinaryFile(int fd, std::string path, ReadAhead readAhead);
    void release() noexcept;

    int m_fd = -1;
    std::string m_path;
    ReadAhead m_readAhead = ReadAhead::Direct;
    // Read-ahead window, so that many small positional reads cost one system call per window. Made on
    // the first read, so a file opened only to check that it can be read costs no memory.
    std::vector<std::uint8_t> m_cache;
    Position m_cacheStart = 0;
    std::size_t m_cacheLength = 0;
};

}  // namespace platform
