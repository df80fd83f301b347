// Puts the benchmark's own files in the state a file read from disk is in, and tells how much of
// them is in the page cache. A file written a few KiB at a time sits in small folios, the same
// file read back from disk mostly in large ones, and reads from the second are several times
// faster; so each file is written out, dropped from the cache (its own pages only, never the
// machine's) and read back in large reads.
//   imsift-bench-cache readback FILE...   fsync, POSIX_FADV_DONTNEED, then read each file whole
//   imsift-bench-cache resident FILE...   prints "PERCENT FILE", the share of its pages cached
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/support/read_back.h"

namespace {

constexpr std::size_t kPage = 4096;

// The share of the file's pages in the page cache, in percent; negative when it cannot be told.
double resident(const char* path) {
    const int fd = ::open(path, O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return -1;
    if (st.st_size == 0) {
        ::close(fd);
        return 100;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return -1;
    std::vector<unsigned char> pages((size + kPage - 1) / kPage);
    double share = -1;
    if (::mincore(map, size, pages.data()) == 0) {
        std::size_t in = 0;
        for (const unsigned char p : pages) in += p & 1;
        share = 100.0 * static_cast<double>(in) / static_cast<double>(pages.size());
    }
    ::munmap(map, size);
    return share;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "readback") != 0 && std::strcmp(argv[1], "resident") != 0)) {
        std::fprintf(stderr, "usage: imsift-bench-cache readback|resident FILE...\n");
        return 2;
    }
    const bool back = std::strcmp(argv[1], "readback") == 0;
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        if (back) {
            if (!bench::readBack(argv[i])) {
                std::perror(argv[i]);
                status = 1;
            }
            continue;
        }
        const double share = resident(argv[i]);
        if (share < 0) {
            std::perror(argv[i]);
            status = 1;
            continue;
        }
        std::printf("%.1f %s\n", share, argv[i]);
    }
    return status;
}
