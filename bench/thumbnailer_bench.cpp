// What imsift-thumbnailer costs a file manager: its time, peak memory and the bytes it reads, on
// a large program (shell32.dll, say: its icon by the resource table) and on 1 GiB of seeded
// random bytes with no resource table and one icon file inside (made here: the validated search
// finds the icon). Each round reads both back after they were evicted, then runs the thumbnailer
// on each; medians of the rounds are printed. The program may read no more than its table and its
// icon need: what the engine reads of them, counted here, is the bound on what the child reads
// (rchar of /proc/PID/io, taken before it is reaped, less what a run on an empty file reads).
//   imsift-bench-thumbnailer [DLL] [WORK_DIR]   (no DLL, or one that is not there: that case is skipped)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/support/read_back.h"
#include "engine/exact_reads.h"
#include "engine/resources/program_icon.h"
#include "engine/resources/resource_map.h"
#include "platform/file_services.h"
#include "samples/bmp_maker.h"
#include "samples/pe_maker.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 5;
constexpr std::int64_t kLargeBytes = std::int64_t{1} << 30;
constexpr const char* kSize = "128";

struct Run {
    double seconds = 0;
    long peakKiB = 0;         // ru_maxrss
    long long readBytes = 0;  // rchar: what its reads and preads returned
    long long readCalls = 0;  // syscr
    int status = -1;
};

// The counters of /proc/PID/io of an ended child not reaped yet.
void readIo(pid_t pid, Run& run) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") run.readBytes = value;
        if (key == "syscr:") run.readCalls = value;
    }
}

Run thumbnail(const std::string& input, const std::string& output) {
    fs::remove(output);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::execl(IMSIFT_THUMBNAILER_PATH, "imsift-thumbnailer", "-s", kSize, input.c_str(), output.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    siginfo_t info{};
    // Ended but left unreaped, so that its counters can still be read.
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) std::exit(2);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    readIo(pid, run);
    rusage usage{};
    if (::wait4(pid, &run.status, 0, &usage) != pid) std::exit(2);
    run.peakKiB = usage.ru_maxrss;
    return run;
}

template <typename Field>
double median(const std::vector<Run>& runs, Field field) {
    std::vector<double> values;
    for (const Run& r : runs) values.push_back(static_cast<double>(field(r)));
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Counts the bytes the engine reads through it.
class CountingView : public engine::SourceView {
  public:
    explicit CountingView(const engine::SourceView& source) : m_source(source) {}
    std::int64_t length() const override { return m_source.length(); }
    void read(std::int64_t offset, std::span<std::uint8_t> out) const override {
        bytes += static_cast<long long>(out.size());
        m_source.read(offset, out);
    }
    mutable long long bytes = 0;

  private:
    const engine::SourceView& m_source;
};

// What a thumbnail of `path` must read: its table, its icon group's directory and members as
// the engine reads them to choose, then the group's members once more to decode one.
long long neededBytes(const std::string& path) {
    platform::BinaryFile file = platform::BinaryFile::openForReading(path);
    const engine::ExactReads exact(file, platform::fileLength(path));
    const CountingView counting(exact);
    const engine::ResourceMap map = engine::readResourceMap(counting);
    const std::optional<engine::FoundImage> icon = engine::programIcon(counting, map);
    long long need = counting.bytes;
    if (icon) {
        need += icon->sourceBytes;
        for (const engine::SourcePiece& piece : icon->morePieces) need += piece.bytes;
    }
    return need;
}

// 1 GiB of seeded random bytes with an icon file of three sizes at its middle, and no "MZ".
void makeLarge(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::mt19937_64 random(25);
    const samples::Bytes icon =
        samples::iconFile({samples::makeIconDib(16, 16, 32), samples::makeIconDib(32, 32, 32),
                           samples::makeIconDib(48, 48, 32)});
    std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
    for (std::int64_t written = 0; written < kLargeBytes; written += 1 << 20) {
        for (std::uint64_t& word : block) word = random();
        auto* bytes = reinterpret_cast<std::uint8_t*>(block.data());
        if (written == 0) bytes[0] = 0;
        if (written == kLargeBytes / 2) std::copy(icon.begin(), icon.end(), bytes + 4096);
        out.write(reinterpret_cast<const char*>(bytes), 1 << 20);
    }
    if (!out.flush()) {
        std::perror(path.c_str());
        std::exit(2);
    }
}

void report(const char* what, const std::vector<Run>& runs) {
    const int status = runs.front().status;
    std::printf("%s: median %.3f s, peak %.1f MiB, read %.0f bytes in %.0f calls (exit %d)\n", what,
                median(runs, [](const Run& r) { return r.seconds; }),
                median(runs, [](const Run& r) { return r.peakKiB; }) / 1024.0,
                median(runs, [](const Run& r) { return r.readBytes; }),
                median(runs, [](const Run& r) { return r.readCalls; }),
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dll = argc > 1 ? argv[1] : "";
    const char* tmp = std::getenv("TMPDIR");
    const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::path(tmp ? tmp : "/tmp") / "imsift-bench";
    fs::create_directories(dir);
    const bool withDll = !dll.empty() && fs::is_regular_file(dll);
    if (!withDll)
        std::printf("no program given or not there (%s): its case is skipped\n",
                    dll.empty() ? "-" : dll.c_str());
    const std::string empty = (dir / "empty.bin").string();
    std::ofstream(empty, std::ios::trunc).close();
    const std::string large = (dir / "random-1g-with-icon.bin").string();
    makeLarge(large);
    const std::string output = (dir / "thumbnail.png").string();

    std::vector<Run> base;
    std::vector<Run> program;
    std::vector<Run> random;
    for (int round = 0; round < kRounds; ++round) {
        if (!bench::readBack(large.c_str()) || (withDll && !bench::readBack(dll.c_str()))) std::exit(2);
        base.push_back(thumbnail(empty, output));
        if (withDll) program.push_back(thumbnail(dll, output));
        random.push_back(thumbnail(large, output));
    }
    fs::remove(output);
    fs::remove(large);
    fs::remove(empty);

    int result = 0;
    report("an empty file (no icon: what starting costs)", base);
    if (random.front().status != 0) result = 1;
    report("1 GiB, no resource table, one icon file (read in place: rchar counts no mapped bytes)", random);
    if (withDll) {
        report(dll.c_str(), program);
        const long long read =
            static_cast<long long>(median(program, [](const Run& r) { return r.readBytes; }) -
                                   median(base, [](const Run& r) { return r.readBytes; }));
        const long long need = neededBytes(dll);
        std::printf("%s: %lld of its %lld bytes read; its table and icon need %lld\n", dll.c_str(), read,
                    static_cast<long long>(platform::fileLength(dll)), need);
        // A program without an icon gets no thumbnail (exit 1): only reading more than it needs fails.
        if (read > need) result = 1;
    }
    return result;
}
