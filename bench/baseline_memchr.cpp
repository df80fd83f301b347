// The speed baseline for a search: read FILE in 1 MiB blocks and count its 0x42 bytes with
// memchr. A search cannot do less work than this over the same file.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: imsift-bench-baseline FILE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<unsigned char> block(1 << 20);
    long long count = 0;
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0) {
            std::perror(argv[1]);
            return 1;
        }
        if (got == 0) break;
        const unsigned char* p = block.data();
        const unsigned char* end = p + got;
        while ((
            p = static_cast<const unsigned char*>(std::memchr(p, 0x42, static_cast<std::size_t>(end - p))))) {
            ++count;
            ++p;
        }
    }
    ::close(fd);
    std::printf("%lld\n", count);
    return 0;
}
