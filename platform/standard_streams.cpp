// The standard streams over write(2), fcntl and fstat.
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"

namespace platform {

namespace {

// Fills closed descriptors 0 to 2, writes whole buffers to output and error, and compares the
// terminals behind them. guardStandardStreams() has to run before other files are opened, since
// one of those could otherwise take a low number first. A failed write to output throws, one to
// error ends quietly.
constexpr const char* kStandardOutputName = "standard output";

}  // namespace

void guardStandardStreams() {
    // Going upwards keeps the lower numbers filled: with 0 and 2 closed, the opens return 0 and
    // then 2.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // open() takes the lowest free descriptor, which is this one.
        const int standIn = ::open("/dev/null", O_RDONLY);
        if (standIn >= 0 && standIn != fd) ::close(standIn);
    }
}

bool standardOutputWritable() {
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

void writeStandardOutput(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            throw systemError(FileOp::Write, kStandardOutputName, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

void writeStandardError(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(STDERR_FILENO, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

bool outputSharesErrorTerminal() {
    if (::isatty(STDOUT_FILENO) != 1 || ::isatty(STDERR_FILENO) != 1) return false;
    struct stat out {
    }, err{};
    if (::fstat(STDOUT_FILENO, &out) != 0 || ::fstat(STDERR_FILENO, &err) != 0) return true;
    return out.st_rdev == err.st_rdev;
}

}  // namespace platform
