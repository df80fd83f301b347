// What reading a program's resource table costs the validated search: over the FILEs given (the
// programs of a wine installation, say), rounds interleave the whole validated information search
// with the table read (its pictures named, its groups handed on) and without it, from the files
// read back after they were evicted. The files are taken in batches larger than the processor's
// caches, each searched A B B A (B A A B the next): a search never finds the bytes of its
// counterpart's in the cache, and a burst of other work on a shared machine falls on both sides
// alike. The median of the rounds' ratios is printed against the limit of 1.03.
//   imsift-bench-resource-map FILE...
// With --once=read or --once=ignored, one search of each file that way and nothing timed: for
// counting instructions (callgrind) or profiling one side alone.
//   imsift-bench-resource-map --once=read|ignored FILE...
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/quiet_host.h"
#include "bench/support/read_back.h"
#include "engine/header_search.h"
#include "platform/file_services.h"

namespace {

constexpr int kRounds = 7;
constexpr double kLimit = 0.03;

template <typename Work>
double seconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads all of `path` once, the bytes thrown away; false if it cannot be read.
bool readThrough(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::vector<char> buffer(std::size_t{1} << 20);
    ssize_t got = 0;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) {
    }
    ::close(fd);
    return got == 0;
}

// Bytes of files a batch holds at least: past the last level of cache of a large processor.
constexpr std::int64_t kBatchBytes = std::int64_t{64} << 20;

// Searches files first..last-1.
double searchAll(const std::vector<std::string>& files, const std::vector<std::int64_t>& lengths,
                 engine::ProgramResources resources, long& found, std::size_t first, std::size_t last) {
    double total = 0;
    for (std::size_t i = first; i < last; ++i) {
        platform::BinaryFile file = platform::BinaryFile::openForReading(files[i]);
        bench::QuietHost host;
        total += seconds([&] {
            engine::runSearch(
                file, lengths[i],
                {engine::SearchMethod::InfoHeader, engine::Validation::On, std::nullopt, resources}, host);
        });
        found += host.found;
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    const bool once = first == "--once=read" || first == "--once=ignored";
    if (argc < (once ? 3 : 2)) {
        std::fprintf(stderr, "usage: imsift-bench-resource-map [--once=read|ignored] FILE...\n");
        return 2;
    }
    const std::vector<std::string> files(argv + (once ? 2 : 1), argv + argc);
    std::vector<std::int64_t> lengths;
    for (const std::string& f : files) lengths.push_back(platform::fileLength(f));
    if (once) {
        long found = 0;
        const double took = searchAll(
            files, lengths,
            first == "--once=read" ? engine::ProgramResources::Read : engine::ProgramResources::Ignored,
            found, 0, files.size());
        std::printf("%zu files; %ld items; %.3f s\n", files.size(), found, took);
        return 0;
    }
    std::vector<double> ratios;
    long with = 0;
    long without = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Then read once more: the first reads of a page after it came back from disk cost about a
        // quarter more than later ones, and would fall on whichever search ran first.
        for (const std::string& f : files)
            if (!bench::readBack(f.c_str()) || !readThrough(f)) std::exit(2);
        double read = 0;
        double ignored = 0;
        bool readFirst = round % 2 == 0;
        for (std::size_t first = 0; first < files.size();) {
            std::size_t last = first;
            for (std::int64_t bytes = 0; last < files.size() && bytes < kBatchBytes; ++last)
                bytes += lengths[last];
            // A B B A, then B A A B: whichever runs first meets a colder cache, and the order cancels out.
            const auto search = [&](bool withTable) {
                if (withTable) {
                    read += searchAll(files, lengths, engine::ProgramResources::Read, with, first, last);
                } else {
                    ignored +=
                        searchAll(files, lengths, engine::ProgramResources::Ignored, without, first, last);
                }
            };
            search(readFirst);
            search(!readFirst);
            search(!readFirst);
            search(readFirst);
            readFirst = !readFirst;
            first = last;
        }
        ratios.push_back(read / ignored);
        std::printf("round %d: with the table %.3f s, without %.3f s, ratio %.4f\n", round + 1, read, ignored,
                    read / ignored);
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf(
        "%zu files; %ld items a round with the table (its groups too), %ld without; "
        "median ratio %.4f (limit %.2f)\n",
        files.size(), with / (2 * kRounds), without / (2 * kRounds), median, 1.0 + kLimit);
    return median <= 1.0 + kLimit ? 0 : 1;
}
