// fileLength, isDirectory, deleteFile and the safe copyFile, over POSIX calls.
#include "platform/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/binary_file.h"
#include "platform/temporary_file.h"

namespace platform {
namespace {

mode_t defaultFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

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
    TemporaryFile temp(to, FileOp::Copy);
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
    temp.handOver(overwrite);
}

}  // namespace platform
