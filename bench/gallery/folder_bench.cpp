// Times one gallery over a folder of 10,000 files against imsift-scan -r of the same folder: small
// programs with icon groups, BMP files, data with pictures inside and data with none, in 100 folders,
// each file in the page-cache state of a file read from disk. The gallery searches on one thread, so
// imsift-scan runs with -j 1; the rounds are interleaved and the ratio is the median of each round's.
// Reports the peak memory of the gallery's process and of imsift-scan (by /usr/bin/time).
// Usage: imsift-bench-gallery-folder [WORK_DIR] [ROUNDS]. Exit status 0 when the ratio holds.
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/read_back.h"
#include "samples/bmp_maker.h"
#include "samples/pe_maker.h"
#include "windows/gallery/frm_gallery.h"
#include "windows/gallery/gallery_model.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRatioLimit = 1.3;
constexpr int kFiles = 10000;
constexpr int kFolders = 100;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

void writeFile(const std::filesystem::path& path, const samples::Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The files, made once: a quarter each of programs with an icon group of three sizes, BMP files, data
// with a BMP and a headerless bitmap inside, and data with no picture.
std::vector<std::filesystem::path> makeFolder(const std::filesystem::path& root) {
    const samples::Bytes icons = samples::iconFile(
        {samples::makeIconDib(16, 16, 4), samples::makeIconDib(32, 32, 8), samples::makeIconDib(48, 48, 32)});
    const samples::Bytes program =
        samples::makePe(samples::PeFormat::Pe32, samples::iconResources(icons, {1, {}}, 1)).bytes;
    samples::Bytes mixed = samples::filler(24000, 5);
    const samples::Bytes bmp = samples::makeBmpFile(40, 30, 24);
    std::copy(bmp.begin(), bmp.end(), mixed.begin() + 2001);
    const samples::Bytes dib = samples::makeDib(24, 24, 8);
    std::copy(dib.begin(), dib.end(), mixed.begin() + 12001);
    const samples::Bytes data = samples::filler(16000, 9);
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < kFiles; ++i) {
        const std::filesystem::path folder = root / ("d" + std::to_string(100 + i % kFolders));
        std::filesystem::create_directories(folder);
        const int kind = i % 4;
        const char* endings[] = {".exe", ".bmp", ".bin", ".dat"};
        const std::filesystem::path path = folder / ("f" + std::to_string(10000 + i) + endings[kind]);
        files.push_back(path);
        if (std::filesystem::exists(path)) continue;
        writeFile(path, kind == 0   ? program
                        : kind == 1 ? samples::makeBmpFile(16 + i % 48, 16, 8)
                        : kind == 2 ? mixed
                                    : data);
    }
    return files;
}

void searchToEnd(frmGallery& gallery) {
    QEventLoop loop;
    QObject::connect(&gallery, &frmGallery::searchEnded, &loop, &QEventLoop::quit);
    gallery.startSearch();
    if (gallery.isSearching()) loop.exec();
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path work = argc > 1 ? std::filesystem::path(argv[1])
                                                : std::filesystem::path(tmp ? tmp : "/tmp") / "imsift-bench";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::filesystem::path root = work / "folder-10000";
    QApplication app(argc, argv);

    const std::vector<std::filesystem::path> files = makeFolder(root);
    // Each in the state of a file just read from disk: its own pages dropped and read back.
    for (const std::filesystem::path& file : files) (void)bench::readBack(file.c_str());

    const engine::SearchOptions options{engine::SearchMethod::InfoHeader, engine::Validation::On,
                                        std::nullopt};
    const std::string flags = " -q --method info --validate -r ";
    // imsift-scan's own peak by time(1): a child forked from this process would report this one's.
    const std::filesystem::path scanPeak = work / "scan-peak.txt";
    const std::string one = "/usr/bin/time -o " + quoted(scanPeak.string()) + " -f %M " +
                            quoted(IMSIFT_SCAN_PATH) + " -j 1" + flags + quoted(root.string()) +
                            " >/dev/null";
    const std::string all = quoted(IMSIFT_SCAN_PATH) + flags + quoted(root.string()) + " >/dev/null";
    std::vector<double> scans;
    std::vector<double> scansAll;
    std::vector<double> galleries;
    std::vector<double> ratios;
    std::size_t images = 0;
    std::size_t sources = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        if (std::system(one.c_str()) != 0) std::fprintf(stderr, "imsift-scan failed\n");
        scans.push_back(seconds(Clock::now() - start));

        auto* gallery = new frmGallery(std::vector<std::string>{root.string()}, options);
        start = Clock::now();
        searchToEnd(*gallery);
        galleries.push_back(seconds(Clock::now() - start));
        ratios.push_back(galleries.back() / scans.back());
        images = gallery->model().foundCount();
        sources = gallery->model().sourceCount();
        gallery->close_Click();
        delete gallery;
        QCoreApplication::processEvents();

        start = Clock::now();
        if (std::system(all.c_str()) != 0) std::fprintf(stderr, "imsift-scan failed\n");
        scansAll.push_back(seconds(Clock::now() - start));
    }
    const double ratio = median(ratios);
    std::printf("folder of %d files in %d folders, %zu searched, %zu images, %d rounds\n", kFiles, kFolders,
                sources, images, rounds);
    std::printf("imsift-scan -j 1 -r: %.3f s   gallery: %.3f s   ratio (median of rounds): %.2f\n",
                median(scans), median(galleries), ratio);
    std::printf("imsift-scan -r, its default threads: %.3f s (for comparison)\n", median(scansAll));
    double scanKiB = 0.0;
    std::ifstream(scanPeak) >> scanKiB;
    std::printf("peak memory: gallery process %.1f MiB, imsift-scan -j 1 %.1f MiB\n", peakMiB(),
                scanKiB / 1024.0);
    std::printf("limit (ratio <= %.1f): %s\n", kRatioLimit, ratio <= kRatioLimit ? "holds" : "NOT MET");
    return ratio <= kRatioLimit ? 0 : 1;
}
