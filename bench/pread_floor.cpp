// The floors for a scan, three ways of taking FILE's bytes that do the least a scan could:
//   pread   aligned 1 MiB preads into a page-aligned buffer, touching nothing;
//   mmap    the file mapped on a 2 MiB boundary, every byte read (an OR over it), page faults as
//           they come, each thread dropping its own part's pages behind it 4 MiB at a time
//           (MADV_DONTNEED; faster than the scan's 2 MiB, which keeps to its memory bound);
//   memory  the same OR over a hot anonymous buffer as large as the file (capped at 256 MiB,
//           read over again): what the memory itself allows. This mode prints its own seconds,
//           since making the buffer is no part of the floor.
// With -j N, N threads each take one contiguous part, as the scan splits a source.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::size_t kRead = 1 << 20;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kDropStep = 4 << 20;
constexpr std::size_t kMemoryCap = std::size_t{256} << 20;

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

// Every byte of [data, data + size) ORed together: the least work that reads them all.
#if defined(__x86_64__)
__attribute__((target("avx2"))) std::uint64_t orOf(const std::uint8_t* data, std::size_t size) {
    __m256i acc = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 128 <= size; i += 128) {
        const auto* p = reinterpret_cast<const __m256i*>(data + i);
        acc = _mm256_or_si256(
            acc, _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(p), _mm256_loadu_si256(p + 1)),
                                 _mm256_or_si256(_mm256_loadu_si256(p + 2), _mm256_loadu_si256(p + 3))));
    }
    std::uint64_t rest = 0;
    for (; i < size; ++i) rest |= data[i];
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), acc);
    return lanes[0] | lanes[1] | lanes[2] | lanes[3] | rest;
}
#else
std::uint64_t orOf(const std::uint8_t* data, std::size_t size) {
    std::uint64_t acc = 0;
    for (std::size_t i = 0; i < size; ++i) acc |= data[i];
    return acc;
}
#endif

std::uint64_t mappedPart(const std::uint8_t* base, std::size_t from, std::size_t to) {
    std::uint64_t acc = 0;
    for (std::size_t at = from; at < to; at += kDropStep) {
        const std::size_t end = std::min(to, at + kDropStep);
        acc |= orOf(base + at, end - at);
        // Only whole pages of this part: a neighbour's first page may share one.
        const std::size_t dropFrom = (at + kPage - 1) / kPage * kPage;
        const std::size_t dropTo = end / kPage * kPage;
        if (dropTo > dropFrom)
            ::madvise(const_cast<std::uint8_t*>(base) + dropFrom, dropTo - dropFrom, MADV_DONTNEED);
    }
    return acc;
}

volatile std::uint64_t g_sink;

}  // namespace

int main(int argc, char** argv) {
    int jobs = 1;
    std::string mode = "pread";
    for (;;) {
        if (argc >= 3 && std::strcmp(argv[1], "-j") == 0) {
            jobs = std::atoi(argv[2]);
        } else if (argc >= 3 && std::strcmp(argv[1], "--mode") == 0) {
            mode = argv[2];
        } else {
            break;
        }
        argv += 2;
        argc -= 2;
    }
    if (argc != 2 || jobs < 1 || (mode != "pread" && mode != "mmap" && mode != "memory")) {
        std::fprintf(stderr, "usage: imsift-bench-floor [-j N] [--mode pread|mmap|memory] FILE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    // Parts of whole reads, so that every part starts on a page of the file.
    const std::size_t reads = (size + kRead - 1) / kRead;
    const std::size_t perJob = (reads + static_cast<std::size_t>(jobs) - 1) / static_cast<std::size_t>(jobs);
    const auto part = [&](int j) {
        const std::size_t from = std::min(size, static_cast<std::size_t>(j) * perJob * kRead);
        const std::size_t to = std::min(size, static_cast<std::size_t>(j + 1) * perJob * kRead);
        return std::pair(from, to);
    };
    std::vector<std::thread> threads;
    std::vector<char> ok(static_cast<std::size_t>(jobs), 1);
    std::vector<std::uint64_t> acc(static_cast<std::size_t>(jobs), 0);
    if (mode == "pread") {
        for (int j = 0; j < jobs; ++j) {
            threads.emplace_back([&, j] {
                const auto [from, to] = part(j);
                ok[static_cast<std::size_t>(j)] =
                    readPart(fd, static_cast<off_t>(from), static_cast<off_t>(to));
            });
        }
        for (auto& t : threads) t.join();
    } else if (mode == "mmap") {
        // At an address on a 2 MiB boundary, as the scan maps a file, so that each large folio of
        // the page cache is mapped whole in one fault whatever address the system would choose.
        constexpr std::size_t kFolio = std::size_t{2} << 20;
        void* room = size == 0 ? nullptr
                               : ::mmap(nullptr, size + kFolio, PROT_NONE,
                                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        void* map = nullptr;
        if (room != nullptr && room != MAP_FAILED) {
            auto* aligned = reinterpret_cast<void*>((reinterpret_cast<std::uintptr_t>(room) + kFolio - 1) &
                                                    ~std::uintptr_t{kFolio - 1});
            map = ::mmap(aligned, size, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0);
        }
        if (room == MAP_FAILED || map == MAP_FAILED) {
            std::perror(argv[1]);
            return 1;
        }
        const auto* base = static_cast<const std::uint8_t*>(map);
        for (int j = 0; j < jobs; ++j) {
            threads.emplace_back([&, j] {
                const auto [from, to] = part(j);
                acc[static_cast<std::size_t>(j)] = mappedPart(base, from, to);
            });
        }
        for (auto& t : threads) t.join();
        if (room != nullptr) ::munmap(room, size + kFolio);
    } else {
        const std::size_t bytes = std::min(size, kMemoryCap);
        auto* buffer = static_cast<std::uint8_t*>(
            ::operator new[](std::max<std::size_t>(bytes, 1), std::align_val_t{kPage}));
        if (::pread(fd, buffer, bytes, 0) < 0) std::memset(buffer, 1, bytes);
        const std::size_t perThread =
            (bytes + static_cast<std::size_t>(jobs) - 1) / static_cast<std::size_t>(jobs);
        // The buffer is read over until as many bytes as the file's have gone by.
        const std::size_t turns = bytes == 0 ? 0 : (size + bytes - 1) / bytes;
        const auto start = std::chrono::steady_clock::now();
        for (int j = 0; j < jobs; ++j) {
            threads.emplace_back([&, j] {
                const std::size_t from = std::min(bytes, static_cast<std::size_t>(j) * perThread);
                const std::size_t to = std::min(bytes, from + perThread);
                std::uint64_t a = 0;
                for (std::size_t t = 0; t < turns; ++t) a |= orOf(buffer + from, to - from);
                acc[static_cast<std::size_t>(j)] = a;
            });
        }
        for (auto& t : threads) t.join();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.6f\n", seconds * static_cast<double>(size) /
                                  static_cast<double>(std::max<std::size_t>(turns * bytes, 1)));
        ::operator delete[](buffer, std::align_val_t{kPage});
    }
    ::close(fd);
    for (const std::uint64_t a : acc) g_sink = g_sink | a;
    for (const char k : ok) {
        if (!k) {
            std::perror(argv[1]);
            return 1;
        }
    }
    return 0;
}
