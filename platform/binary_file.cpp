// BinaryFile over POSIX descriptors: positional reads through a read-ahead window, positional
// writes, and opening that never creates a source nor follows a planted link.
#include "platform/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// Small reads are served from a window read ahead of them. Kept small: a scan's reads outside its
// chunk are mostly a header or a few pieces of a PNG, and a window of 1 MiB, made and filled for
// each thread's part of a source, cost eight threads 8 % of their time and 6 MiB.
constexpr std::size_t kReadAheadBytes = std::size_t{64} << 10;

// pread until `buffer` is full or the file ends; returns the bytes read.
std::size_t preadFully(int fd, const std::string& path, std::int64_t offset, std::uint8_t* buffer,
                       std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, buffer + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            // An interrupted call moved nothing, so `done` is unchanged and the loop asks for the
            // same bytes again.
            if (errno == EINTR) continue;
            throw systemError(FileOp::Read, path, errno);
        }
        // Zero bytes means the end of the file. Leaving here keeps the loop from spinning, and
        // callers recognise the end by a count below `length`.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace

BinaryFile::BinaryFile(int fd, std::string path, ReadAhead readAhead)
    : m_fd(fd), m_path(std::move(path)), m_readAhead(readAhead) {}

// The default member initialisers have already set m_fd to -1, so the release() inside the
// assignment finds nothing to close.
BinaryFile::BinaryFile(BinaryFile&& other) noexcept { *this = std::move(other); }

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_readAhead = other.m_readAhead;
        m_cache = std::move(other.m_cache);
        m_cacheStart = other.m_cacheStart;
        // The window's bytes went with the vector, so the source's length must drop to zero to
        // match.
        m_cacheLength = std::exchange(other.m_cacheLength, 0);
    }
    return *this;
}

BinaryFile::~BinaryFile() { release(); }

// Ignores the result of the system's close, since destruction and move assignment must not throw.
// A writer that needs to know of a late failure calls close() first.
void BinaryFile::release() noexcept {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_cacheLength = 0;
}

BinaryFile BinaryFile::openForReading(const std::string& path) {
    // O_NONBLOCK so that a FIFO named by mistake cannot hang the open; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw systemError(FileOp::Open, path, errno);
    struct stat st {};
    // Checks the open descriptor, not the name, so the file examined is the one that will be read
    // even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        // Saved first, because closing the descriptor may overwrite errno.
        const int err = errno;
        ::close(fd);
        throw systemError(FileOp::Open, path, err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        // Opening a folder read-only succeeds, so the system gives no error here and EISDIR is
        // supplied by hand.
        if (S_ISDIR(st.st_mode)) throw systemError(FileOp::Open, path, EISDIR);
        throw FileError(FileOp::Open, path, "Not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return BinaryFile(fd, path, ReadAhead::Windowed);
}

BinaryFile BinaryFile::createForWriting(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw systemError(FileOp::Create, path, errno);
    return BinaryFile(fd, path, ReadAhead::Direct);
}

BinaryFile BinaryFile::createForWritingIn(int folderFd, const std::string& name,
                                          const std::string& shownPath) {
    const int fd =
        ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw systemError(FileOp::Create, shownPath, errno);
    return BinaryFile(fd, shownPath, ReadAhead::Direct);
}

BinaryFile BinaryFile::adoptForWriting(int fd, std::string path) {
    return BinaryFile(fd, std::move(path), ReadAhead::Direct);
}

BinaryFile BinaryFile::adoptForReading(int fd, std::string path) {
    return BinaryFile(fd, std::move(path), ReadAhead::Windowed);
}

BinaryFile BinaryFile::duplicate() const {
    // Both descriptors share one file offset, which does no harm because pread and pwrite ignore
    // it. The new handle starts with an empty window of its own. On a closed file the call fails
    // and this throws.
    const int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw systemError(FileOp::Open, m_path, errno);
    return BinaryFile(fd, m_path, m_readAhead);
}

std::size_t BinaryFile::readAt(Position pos, std::span<std::uint8_t> buffer) {
    if (m_fd < 0) throw FileError(FileOp::Read, m_path, "File is not open");
    if (pos < 1) throw FileError(FileOp::Read, m_path, "Bad position");
    const std::int64_t offset = pos - 1;
    // A request larger than the window could never be served from it. It bypasses the window and
    // leaves its contents valid for later small reads.
    if (m_readAhead == ReadAhead::Direct || buffer.size() > kReadAheadBytes) {
        return preadFully(m_fd, m_path, offset, buffer.data(), buffer.size());
    }
    if (m_cache.empty()) m_cache.resize(kReadAheadBytes);
    // The whole request must lie inside the window; a partial overlap refills it. With a window
    // over offsets 0 to 99 of a 100-byte file, 16 bytes at position 93 (offset 92) would end at
    // 108, so the window is refilled from 92 and holds 8 bytes, and 8 is returned.
    const bool inWindow =
        offset >= m_cacheStart && offset + static_cast<std::int64_t>(buffer.size()) <=
                                      m_cacheStart + static_cast<std::int64_t>(m_cacheLength);
    if (!inWindow) {
        // Emptied before the read overwrites it: if that throws, no later call can take
        // half-replaced bytes for the old window's.
        m_cacheLength = 0;
        m_cacheLength = preadFully(m_fd, m_path, offset, m_cache.data(), m_cache.size());
        m_cacheStart = offset;
    }
    const std::int64_t from = offset - m_cacheStart;
    const std::size_t available =
        from < static_cast<std::int64_t>(m_cacheLength) ? m_cacheLength - static_cast<std::size_t>(from) : 0;
    const std::size_t count = std::min(available, buffer.size());
    std::memcpy(buffer.data(), m_cache.data() + from, count);
    return count;
}

std::size_t BinaryFile::readDirect(Position pos, std::span<std::uint8_t> buffer) {
    if (m_fd < 0) throw FileError(FileOp::Read, m_path, "File is not open");
    if (pos < 1) throw FileError(FileOp::Read, m_path, "Bad position");
    return preadFully(m_fd, m_path, pos - 1, buffer.data(), buffer.size());
}

void BinaryFile::readZeroFilled(Position pos, std::span<std::uint8_t> buffer) {
    const std::size_t got = readAt(pos, buffer);
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), std::uint8_t{0});
}

// Does not touch the read-ahead window. The functions that make handles for writing choose Direct,
// so those hold no window that could go stale.
void BinaryFile::writeAt(Position pos, std::span<const std::uint8_t> bytes) {
    if (m_fd < 0) throw FileError(FileOp::Write, m_path, "File is not open");
    if (pos < 1) throw FileError(FileOp::Write, m_path, "Bad position");
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes. After 4 of 10 at position 1, the next call
        // sends the other 6 at offset 4.
        const ssize_t put = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(pos - 1 + static_cast<std::int64_t>(done)));
        if (put < 0) {
            if (errno == EINTR) continue;
            throw systemError(FileOp::Write, m_path, errno);
        }
        done += static_cast<std::size_t>(put);
    }
}

void BinaryFile::close() {
    if (m_fd < 0) return;
    // Given up before the call, so that after a throw the destructor does not close the same
    // number again, which may by then belong to another file.
    const int fd = std::exchange(m_fd, -1);
    m_cacheLength = 0;
    if (::close(fd) != 0 && errno != EINTR) throw systemError(FileOp::Write, m_path, errno);
}

}  // namespace platform
