// fileLength, isDirectory, deleteFile and the safe copyFile, over POSIX calls.
#include "platform/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/binary_file.h"

namespace platform {
namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t defaultFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Removes the temporary file unless it has been handed over to its final name.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& target)
        : m_path(folderOf(target) + "/." + nameOf(target) + ".XXXXXX") {
        m_fd = ::mkostemp(m_path.data(), O_CLOEXEC);
        if (m_fd < 0) throw systemError(FileOp::Copy, target, errno);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_kept) ::unlink(m_path.c_str());
    }
    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }
    int closeFd() {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc;
    }
    void keep() { m_kept = true; }

  private:
    std::string m_path;
    int m_fd = -1;
    bool m_kept = false;
};

void writeAll(int fd, const std::uint8_t* data, std::size_t length, const std::string& target) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t put = ::write(fd, data + done, length - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw systemError(FileOp::Write, target, errno);
        }
        done += static_cast<std::size_t>(put);
    }
}

}  // namespace

std::int64_t fileLength(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw systemError(FileOp::Length, path, errno);
    if (S_ISDIR(st.st_mode)) throw systemError(FileOp::Length, path, EISDIR);
    if (!S_ISREG(st.st_mode)) throw FileError(FileOp::Length, path, "Not a regular file");
    return static_cast<std::int64_t>(st.st_size);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void deleteFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) throw systemError(FileOp::Delete, path, errno);
}

void copyFile(const std::string& from, const std::string& to, Overwrite overwrite) {
    if (isDirectory(to)) throw systemError(FileOp::Copy, to, EISDIR);
    if (overwrite == Overwrite::Never && ::access(to.c_str(), F_OK) == 0) {
        throw systemError(FileOp::Copy, to, EEXIST);
    }
    BinaryFile source = BinaryFile::openForReading(from);
    TemporaryFile temp(to);
    std::vector<std::uint8_t> buffer(1 << 16);
    for (Position pos = 1;;) {
        const std::size_t got = source.readAt(pos, buffer);
        if (got == 0) break;
        writeAll(temp.fd(), buffer.data(), got, to);
        pos += static_cast<Position>(got);
    }
    ::fchmod(temp.fd(), defaultFileMode());
    if (::fsync(temp.fd()) != 0) throw systemError(FileOp::Write, to, errno);
    if (temp.closeFd() != 0) throw systemError(FileOp::Write, to, errno);
    if (overwrite == Overwrite::Replace) {
        if (::rename(temp.path().c_str(), to.c_str()) != 0) throw systemError(FileOp::Copy, to, errno);
        temp.keep();
    } else {
        // Refusing an existing name must be atomic, unlike a check followed by rename(); link()
        // does the same on file systems that lack RENAME_NOREPLACE.
        if (::renameat2(AT_FDCWD, temp.path().c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            temp.keep();
        } else if (errno != EINVAL || ::link(temp.path().c_str(), to.c_str()) != 0) {
            throw systemError(FileOp::Copy, to, errno);
        }
    }
}

}  // namespace platform
