// Times Start in the real main window (viewer stubbed) over a large source in the page cache against
// imsift-scan on one thread on the same file, measures how long a posted event waits during the search, and
// reports the peak memory. Usage: imsift-bench-window [SOURCE]; without SOURCE a 1 GiB source is made once in
// $TMPDIR/imsift-bench. Exit status 0 when every limit holds.
#include <sys/resource.h>

#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/event_latency.h"
#include "engine/search_state.h"
#include "samples/bmp_maker.h"
#include "tests/support/search_end.h"
#include "windows/main/frm_imsift.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTimeLimitRatio = 1.3;
constexpr double kLatencyLimitMs = 50.0;
constexpr double kMemoryLimitMiB = 100.0;
constexpr std::int64_t kSourceSize = std::int64_t{1} << 30;
constexpr int kImages = 16;

// Random bytes in which no false header can be accepted ("BM" and "(" followed by 0 are broken up),
// with kImages real BMP files spread through it: every trigger byte is still tested, as in real data.
void makeSource(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const samples::Bytes bmp = samples::makeBmpFile(64, 64, 24);
    const std::int64_t spacing = kSourceSize / kImages;
    std::vector<char> chunk(1 << 20);
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    char previous = 0;
    for (std::int64_t written = 0; written < kSourceSize;
         written += static_cast<std::int64_t>(chunk.size())) {
        for (char& c : chunk) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            c = static_cast<char>(x >> 56);
            if ((previous == 'B' && c == 'M') || (previous == '(' && c == 0)) c = 1;
            previous = c;
        }
        // One image at the start of every spacing'th chunk, a little way in.
        if (written % spacing == 0) std::copy(bmp.begin(), bmp.end(), chunk.begin() + 4096);
        previous = chunk.back();
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(2);
    }
}

void readIntoPageCache(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
    }
}

template <class Run>
double bestOfThree(Run run) {
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

using benchsupport::LatencyProbe;
using benchsupport::StampedEvent;

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    std::string source;
    if (argc > 1) {
        source = argv[1];
    } else {
        const char* tmp = std::getenv("TMPDIR");
        const std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / "imsift-bench";
        std::filesystem::create_directories(dir);
        source = (dir / "window-source.bin").string();
        std::error_code ec;
        if (std::filesystem::file_size(source, ec) != static_cast<std::uintmax_t>(kSourceSize))
            makeSource(source);
    }
    readIntoPageCache(source);

    QApplication app(argc, argv);
    engine::SearchState state;
    frmImsift window(state);
    window.setDropLoop(DropLoop::Manual);
    int imagesShown = 0;
    window.setShowBMP([&](const engine::FoundImage&) -> platform::Form* {
        ++imagesShown;
        return nullptr;
    });
    window.Show();
    if (!window.SelectSource(source)) {
        std::fprintf(stderr, "%s\n", window.pnlMESG.caption().toStdString().c_str());
        return 2;
    }

    LatencyProbe probe;
    bool allHold = true;
    std::printf("%-6s %10s %10s %7s %8s %14s\n", "method", "scan_s", "window_s", "ratio", "images",
                "worst_wait_ms");
    for (const char* method : {"file", "info"}) {
        const std::string command = std::string("'") + IMSIFT_SCAN_PATH + "' -j 1 --method " + method + " '" +
                                    source + "' >/dev/null 2>&1";
        const double scan = bestOfThree([&] {
            if (std::system(command.c_str()) != 0) std::fprintf(stderr, "imsift-scan failed\n");
        });

        window.OptSerch(std::string(method) == "file" ? 0 : 1).setValue(true);
        probe.worstMs = 0.0;
        imagesShown = 0;
        std::atomic<bool> searching{true};
        std::thread poster([&] {
            while (searching) {
                QCoreApplication::postEvent(&probe, new StampedEvent);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const double windowTime = bestOfThree([&] {
            window.cmdGO_Click();
            testsupport::waitForSearchEnd(window);
        });
        searching = false;
        poster.join();
        QCoreApplication::processEvents();

        const double ratio = windowTime / scan;
        allHold = allHold && ratio <= kTimeLimitRatio && probe.worstMs <= kLatencyLimitMs;
        std::printf("%-6s %10.3f %10.3f %7.2f %8d %14.1f\n", method, scan, windowTime, ratio, imagesShown / 3,
                    probe.worstMs);
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    allHold = allHold && peakMiB <= kMemoryLimitMiB;
    std::printf("peak memory of the window process: %.1f MiB\n", peakMiB);
    std::printf("limits (ratio <= %.1f, wait <= %.0f ms, memory <= %.0f MiB): %s\n", kTimeLimitRatio,
                kLatencyLimitMs, kMemoryLimitMiB, allHold ? "all hold" : "NOT MET");
    return allHold ? 0 : 1;
}
