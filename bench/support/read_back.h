// Puts a benchmark's own file in the page-cache state of a file read from disk: written out,
// dropped from the cache (its pages only, never the machine's) and read back in large reads, so it
// sits in the large folios a file read from disk gets.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <new>

namespace bench {

// Reads `path` back as a file just read from disk is; false if it cannot be opened or read.
inline bool readBack(const char* path) {
    constexpr std::size_t kRead = 4 << 20;
    constexpr std::size_t kAlign = 4096;
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return false;
    // fsync first: dirty pages are not dropped.
    ::fsync(fd);
    bool ok = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    auto* buffer = static_cast<char*>(::operator new[](kRead, std::align_val_t{kAlign}));
    for (;;) {
        const ssize_t got = ::read(fd, buffer, kRead);
        if (got <= 0) {
            ok = ok && got == 0;
            break;
        }
    }
    ::operator delete[](buffer, std::align_val_t{kAlign});
    ::close(fd);
    return ok;
}

}  // namespace bench
