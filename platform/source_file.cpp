// openSource: one fstat on the descriptor that is kept decides how the source is read, so what is
// scanned is what was checked. Copies are made through the work folder's held descriptor.
#include "platform/source_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/work_directory.h"

namespace platform {
namespace {

constexpr std::size_t kCopyBuffer = 1 << 16;

// Reads `fd` to its end into an unnamed file of the work folder, starting with the `first`
// bytes already read from it.
SourceFile copied(int fd, const std::string& shownPath, std::span<const std::uint8_t> first) {
    BinaryFile copy;
    try {
        copy = unnamedFileInWorkDirectory(shownPath);
    } catch (const FileError& error) {
        throw FileError(FileOp::Read, shownPath, "cannot keep a copy in the work folder: " + error.reason());
    }
    std::int64_t length = 0;
    auto keep = [&](std::span<const std::uint8_t> bytes) {
        try {
            copy.writeAt(length + 1, bytes);
        } catch (const FileError& error) {
            throw FileError(FileOp::Read, shownPath,
                            "cannot keep a copy in the work folder: " + error.reason());
        }
        length += static_cast<std::int64_t>(bytes.size());
    };
    keep(first);
    std::vector<std::uint8_t> buffer(kCopyBuffer);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            throw systemError(FileOp::Read, shownPath, errno);
        }
        if (got == 0) break;
        keep(std::span(buffer).first(static_cast<std::size_t>(got)));
    }
    return {std::move(copy), length};
}

enum class Streams { Copied, Refused };

// Takes over `fd` and decides how it is read.
SourceFile taken(int fd, const std::string& shownPath, Streams streams) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw systemError(FileOp::Open, shownPath, err);
    }
    BinaryFile file = BinaryFile::adoptForReading(fd, shownPath);
    if (S_ISDIR(st.st_mode)) throw systemError(FileOp::Open, shownPath, EISDIR);
    if (S_ISBLK(st.st_mode)) {
        const std::int64_t length = blockDeviceSize(fd, shownPath);
        return {std::move(file), length};
    }
    if ((S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) && streams == Streams::Copied) {
        // Opened without blocking, so that a FIFO could not hang the open; its reads wait as usual.
        // (A file's and a device's reads never wait on O_NONBLOCK, so theirs stays.)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return copied(fd, shownPath, {});
    }
    if (!S_ISREG(st.st_mode)) throw FileError(FileOp::Open, shownPath, "Not a regular file");
    if (st.st_size > 0) return {std::move(file), static_cast<std::int64_t>(st.st_size)};
    // Files of /proc and /sys say they are empty and give their bytes when read.
    std::vector<std::uint8_t> first(kCopyBuffer);
    const std::size_t got = file.readDirect(1, first);
    if (got == 0) return {std::move(file), 0};
    ::lseek(fd, static_cast<off_t>(got), SEEK_SET);
    return copied(fd, shownPath, std::span(first).first(got));
}

}  // namespace

SourceFile openSource(const std::string& path) {
    if (path == kStandardInputName) {
        const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) throw systemError(FileOp::Open, path, errno);
        return taken(fd, path, Streams::Copied);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw systemError(FileOp::Open, path, errno);
    return taken(fd, path, Streams::Copied);
}

SourceFile openSourceIn(int folderFd, const std::string& name, const std::string& shownPath) {
    const int fd =
        ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ELOOP)
            throw FileError(FileOp::Open, shownPath, "Replaced by a symbolic link; not followed");
        throw systemError(FileOp::Open, shownPath, errno);
    }
    // A walk lists regular files only: whatever took a listed name's place is not waited on.
    return taken(fd, shownPath, Streams::Refused);
}

std::int64_t blockDeviceSize(int fd, const std::string& shownPath) {
    std::uint64_t bytes = 0;
    if (::ioctl(fd, BLKGETSIZE64, &bytes) != 0) throw systemError(FileOp::Length, shownPath, errno);
    return static_cast<std::int64_t>(bytes);
}

}  // namespace platform
