// The floor for a scan: read FILE in aligned 1 MiB preads into a page-aligned buffer and do
// nothing with the bytes. With -j N, N threads each read one contiguous part, as the scan splits
// a source. No scan of the same file can take less time than this.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kRead = 1 << 20;
constexpr std::size_t kPage = 4096;

bool readPart(int fd, off_t from, off_t to) {
    auto* buffer = static_cast<char*>(::operator new[](kRead, std::align_val_t{kPage}));
    bool ok = true;
    for (off_t at = from; at < to;) {
        const ssize_t got = ::pread(fd, buffer, kRead, at);
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        at += got;
    }
    ::operator delete[](buffer, std::align_val_t{kPage});
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int jobs = 1;
    if (argc == 4 && std::strcmp(argv[1], "-j") == 0) {
        jobs = std::atoi(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc != 2 || jobs < 1) {
        std::fprintf(stderr, "usage: imsift-bench-floor [-j N] FILE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    // Parts of whole reads, so that every read starts on a page of the file.
    const off_t reads = (st.st_size + static_cast<off_t>(kRead) - 1) / static_cast<off_t>(kRead);
    const off_t perJob = (reads + jobs - 1) / jobs;
    std::vector<std::thread> threads;
    std::vector<char> ok(static_cast<std::size_t>(jobs), 1);
    for (int j = 0; j < jobs; ++j) {
        const off_t from = j * perJob * static_cast<off_t>(kRead);
        const off_t to = std::min<off_t>(st.st_size, (j + 1) * perJob * static_cast<off_t>(kRead));
        threads.emplace_back(
            [&ok, j, fd, from, to] { ok[static_cast<std::size_t>(j)] = readPart(fd, from, to); });
    }
    for (auto& t : threads) t.join();
    ::close(fd);
    for (const char k : ok) {
        if (!k) {
            std::perror(argv[1]);
            return 1;
        }
    }
    return 0;
}
