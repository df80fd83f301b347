// Times the gallery against imsift-scan on one thread, as the gallery searches on one: its search over a
// real executable with validation and over the plain information method on a large file of binaries, and
// "すべて保存" of 2,000 icons against imsift-scan --out; the icon view of the executable against
// imsift-scan --icons, and the large file's gallery with its repeats hidden (until every image is told
// apart) against the plain listing; measures how long a posted event waits during the searches and while
// the grid scrolls with thumbnails decoding; reports the peak memory.
// Usage: imsift-bench-gallery EXECUTABLE BINARIES [WORK_DIR]. Exit status 0 when every limit holds.
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QListView>
#include <QScrollBar>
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
#include "platform/gui/common_dialog.h"
#include "platform/gui/msg_box.h"
#include "samples/bmp_maker.h"
#include "tests/support/test_desktop.h"
#include "windows/gallery/frm_gallery.h"
#include "windows/gallery/gallery_model.h"
#include "windows/gallery/gallery_session.h"

namespace {

using Clock = std::chrono::steady_clock;

// Ratios are gallery time over imsift-scan time, so 1.3 lets the gallery's search take up to 30 %
// longer than the scan; a value equal to a limit still holds.
constexpr double kSearchRatioLimit = 1.3;
constexpr double kSaveRatioLimit = 1.5;
constexpr double kLatencyLimitMs = 50.0;
constexpr double kMemoryLimitMiB = 150.0;
constexpr int kRounds = 5;
constexpr int kIcons = 2000;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Taken by value, so sorting leaves the caller's rounds in order. With the five values of kRounds,
// index 5 / 2 = 2 is the true middle; the list must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The bytes are thrown away; reading them once keeps the first timed round from paying for the
// disk. The last, shorter block ends the loop but has been read by then.
void readIntoPageCache(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
    }
}

int run(const std::string& command) { return std::system(command.c_str()); }

std::string quoted(const std::string& text) { return "'" + text + "'"; }

using benchsupport::LatencyProbe;
using benchsupport::Poster;

// Sets only the path and length, leaving the rest of the state at its defaults. file_size throws
// when the file cannot be examined, so a wrong path ends the run here.
engine::SearchState programFor(const std::string& path) {
    engine::SearchState state;
    state.SourcePath = path;
    state.SourceLength = static_cast<std::int64_t>(std::filesystem::file_size(path));
    return state;
}

// Keeps the event loop turning for about `span`; the short sleep stops it from spinning. A slow
// handler can carry it past the end, since the clock is read only between passes.
void processEventsFor(std::chrono::milliseconds span) {
    const auto until = Clock::now() + span;
    while (Clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Starts the gallery's search and runs the event loop until it has ended.
void searchToEnd(frmGallery& gallery) {
    QEventLoop loop;
    QObject::connect(&gallery, &frmGallery::searchEnded, &loop, &QEventLoop::quit);
    gallery.startSearch();
    if (gallery.isSearching()) loop.exec();
}

// When the gallery hides repeats, runs the event loop until every image found is known to repeat
// another or not, or `longest` has passed; returns how many are known.
std::size_t tellRepeats(frmGallery& gallery, Clock::duration longest) {
    const auto until = Clock::now() + longest;
    while (gallery.repeatsBox().isChecked() &&
           gallery.model().repeats().settledCount() < gallery.model().foundCount() && Clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return gallery.model().repeats().settledCount();
}

// How a gallery of the search is shown: every picture; every picture once, its search timed alone and
// its repeats told for a few seconds more (the plain methods' long extents make telling them all apart
// a matter of minutes on a large file of binaries, as it is for imsift-scan --distinct); the icon view,
// timed until every repeat is told.
enum class Shown { Pictures, PicturesOnce, Icons };
constexpr auto kTellingAfterSearch = std::chrono::seconds(3);

// Scrolls through the whole grid in jumps and then page by page, letting thumbnails decode between.
void scrollThrough(frmGallery& gallery) {
    QScrollBar& bar = *gallery.view().verticalScrollBar();
    for (int i = 0; i <= 40; ++i) {
        // The product is taken in 64 bits, because a maximum above about 53 million times 40 would
        // overflow an int. With a maximum of 8000, step 10 lands on 2000.
        bar.setValue(static_cast<int>(static_cast<std::int64_t>(bar.maximum()) * i / 40));
        processEventsFor(std::chrono::milliseconds(25));
    }
    bar.setValue(0);
    for (int i = 0; i < 60; ++i) {
        // setValue clamps to the bar's range, so on a short grid the remaining steps simply stay
        // at the end.
        bar.setValue(bar.value() + bar.pageStep());
        processEventsFor(std::chrono::milliseconds(10));
    }
}

struct SearchResult {
    double scan = 0.0;
    double gallery = 0.0;
    double ratio = 0.0;
    std::size_t items = 0;
    std::size_t told = 0;  // images known to repeat another or not, when repeats are hidden
    double searchWaitMs = 0.0;
    double scrollWaitMs = 0.0;
};

// Interleaved rounds of imsift-scan -j 1 and the gallery's search on `path`; the ratio is the median
// of the rounds' ratios. The last round's gallery is scrolled through before it is closed.
SearchResult timeSearch(const std::string& path, const engine::SearchOptions& options,
                        const std::string& flags, Shown shown) {
    readIntoPageCache(path);
    const std::string command =
        quoted(IMSIFT_SCAN_PATH) + " -q -j 1 " + flags + " " + quoted(path) + " >/dev/null";
    const engine::SearchState program = programFor(path);
    SearchResult result;
    std::vector<double> scans;
    std::vector<double> galleries;
    std::vector<double> ratios;
    LatencyProbe probe;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        if (run(command) != 0) std::fprintf(stderr, "imsift-scan failed on %s\n", path.c_str());
        scans.push_back(seconds(Clock::now() - start));

        auto* gallery = new frmGallery(program, options);
        if (shown == Shown::Icons) gallery->viewBox().setCurrentIndex(1);
        if (shown == Shown::PicturesOnce) gallery->repeatsBox().setChecked(true);
        {
            const Poster poster(probe);
            start = Clock::now();
            searchToEnd(*gallery);
            if (shown == Shown::Icons) result.told = tellRepeats(*gallery, std::chrono::minutes(10));
            galleries.push_back(seconds(Clock::now() - start));
            if (shown == Shown::PicturesOnce) result.told = tellRepeats(*gallery, kTellingAfterSearch);
        }
        ratios.push_back(galleries.back() / scans.back());
        result.items = gallery->model().foundCount();
        if (round == kRounds - 1) {
            result.searchWaitMs = probe.worstMs;
            probe.worstMs = 0.0;
            const Poster poster(probe);
            scrollThrough(*gallery);
        }
        gallery->close_Click();
        delete gallery;
        QCoreApplication::processEvents();
    }
    result.scrollWaitMs = probe.worstMs;
    result.scan = median(scans);
    result.gallery = median(galleries);
    result.ratio = median(ratios);
    return result;
}

// 2,000 icons of 32 x 32 (4-bit, with their masks) behind a little filler each.
std::string makeIconSource(const std::filesystem::path& dir) {
    const std::string path = (dir / "icons.bin").string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const samples::Bytes gap = samples::filler(700, 3);
    // The height is 64 for a 32-row icon because an icon's header counts the colour rows and the
    // mask rows together.
    samples::Bytes icon = samples::infoHeaderBytes(32, 64, 4, 0);
    // The body is 64 bytes of palette (16 x 4), 512 of pixels (32 rows of 16) and 128 of mask (32
    // rows of 4), 704 in all. The values run from 1 to 251, never 0, so the body cannot contain
    // the 28 00 00 00 that opens a 40-byte header.
    for (int i = 0; i < 16 * 4 + 32 * 16 + 32 * 4; ++i)
        icon.push_back(static_cast<std::uint8_t>((i * 7) % 251 + 1));
    for (int i = 0; i < kIcons; ++i) {
        out.write(reinterpret_cast<const char*>(gap.data()), static_cast<std::streamsize>(gap.size()));
        out.write(reinterpret_cast<const char*>(icon.data()), static_cast<std::streamsize>(icon.size()));
    }
    return path;
}

struct SaveResult {
    double scan = 0.0;
    double gallery = 0.0;
    double ratio = 0.0;
    std::size_t saved = 0;
};

// Interleaved rounds of imsift-scan -j 1 --out and the gallery's search and "すべて保存" into fresh folders.
SaveResult timeSaveAll(const std::filesystem::path& dir) {
    const std::string source = makeIconSource(dir);
    const engine::SearchOptions options{engine::SearchMethod::InfoHeader, engine::Validation::On,
                                        std::nullopt};
    const engine::SearchState program = programFor(source);
    std::vector<double> scans;
    std::vector<double> galleries;
    std::vector<double> ratios;
    SaveResult result;
    testsupport::TestDesktop desktop;
    desktop.showMessage = [](const platform::MsgBoxRequest&) {};
    for (int round = 0; round < kRounds; ++round) {
        const std::filesystem::path scanOut = dir / "scan-out";
        const std::filesystem::path galleryOut = dir / "gallery-out";
        std::filesystem::remove_all(scanOut);
        std::filesystem::remove_all(galleryOut);
        std::filesystem::create_directories(galleryOut);
        auto start = Clock::now();
        run(quoted(IMSIFT_SCAN_PATH) + " -q -j 1 --method info --validate --out " + quoted(scanOut.string()) +
            " " + quoted(source) + " >/dev/null");
        scans.push_back(seconds(Clock::now() - start));

        desktop.chooseFile = [&](const platform::DialogRequest&) {
            return QString::fromStdString(galleryOut.string());
        };
        start = Clock::now();
        auto* gallery = new frmGallery(program, options, desktop.services());
        searchToEnd(*gallery);
        QEventLoop saving;
        QObject::connect(&gallery->session(), &gallery::GallerySession::savingEnded, &saving,
                         &QEventLoop::quit);
        gallery->saveAll_Click();
        if (gallery->session().isSaving()) saving.exec();
        galleries.push_back(seconds(Clock::now() - start));
        ratios.push_back(galleries.back() / scans.back());
        result.saved = static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(galleryOut),
                                                              std::filesystem::directory_iterator{}));
        gallery->close_Click();
        delete gallery;
    }
    desktop.chooseFile = {};
    desktop.showMessage = {};
    std::filesystem::remove_all(dir / "scan-out");
    std::filesystem::remove_all(dir / "gallery-out");
    result.scan = median(scans);
    result.gallery = median(galleries);
    result.ratio = median(ratios);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: imsift-bench-gallery EXECUTABLE BINARIES [WORK_DIR]\n");
        return 2;
    }
    const std::string executable = argv[1];
    const std::string binaries = argv[2];
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path work =
        argc > 3 ? std::filesystem::path(argv[3])
                 : std::filesystem::path(tmp ? tmp : "/tmp") / "imsift-bench-gallery";
    std::filesystem::create_directories(work);
    QApplication app(argc, argv);

    bool allHold = true;
    std::printf("%-28s %9s %10s %7s %8s %12s %12s %8s\n", "search", "scan_s", "gallery_s", "ratio", "items",
                "search_wait", "scroll_wait", "told");
    struct Search {
        const char* name;
        std::string path;
        engine::SearchOptions options;
        const char* flags;
        Shown shown;
    };
    const auto timeSearches = [&](std::initializer_list<Search> searches) {
        for (const Search& search : searches) {
            const SearchResult r = timeSearch(search.path, search.options, search.flags, search.shown);
            // The icon view is timed until its repeats are told apart, one picture after another behind
            // the search, where imsift-scan --icons digests them in the search: its waits are held to
            // the limit, its ratio is shown.
            const bool ratioHolds = search.shown == Shown::Icons || r.ratio <= kSearchRatioLimit;
            allHold = allHold && ratioHolds && r.searchWaitMs <= kLatencyLimitMs &&
                      r.scrollWaitMs <= kLatencyLimitMs;
            std::printf("%-28s %9.3f %10.3f %7.2f %8zu %10.1fms %10.1fms %8zu\n", search.name, r.scan,
                        r.gallery, r.ratio, r.items, r.searchWaitMs, r.scrollWaitMs, r.told);
            std::fflush(stdout);
        }
    };
    const auto peakMemory = [&](const char* after) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        allHold = allHold && peakMiB <= kMemoryLimitMiB;
        std::printf("peak memory of the gallery process %s: %.1f MiB\n", after, peakMiB);
        std::fflush(stdout);
    };
    const engine::SearchOptions validated{engine::SearchMethod::InfoHeader, engine::Validation::On,
                                          std::nullopt};
    const engine::SearchOptions plain{engine::SearchMethod::InfoHeader, engine::Validation::Off,
                                      std::nullopt};
    // As a first run shows them: every picture, repeats too.
    timeSearches(
        {{"executable, validated info", executable, validated, "--method info --validate", Shown::Pictures},
         {"binaries, plain info", binaries, plain, "--method info", Shown::Pictures}});

    const SaveResult save = timeSaveAll(work);
    allHold = allHold && save.ratio <= kSaveRatioLimit && save.saved == kIcons;
    std::printf("%-28s %9.3f %10.3f %7.2f %8zu\n", "save all, 2000 icons", save.scan, save.gallery,
                save.ratio, save.saved);
    peakMemory("as at first");

    // The icon view, and repeats hidden while the large file is searched.
    timeSearches({{"executable, icon view", executable, validated, "--icons", Shown::Icons},
                  {"binaries, plain, once", binaries, plain, "--method info", Shown::PicturesOnce}});
    peakMemory("with repeats hidden");
    std::printf(
        "limits (search ratio <= %.1f, save ratio <= %.1f, wait <= %.0f ms, memory <= %.0f MiB): %s\n",
        kSearchRatioLimit, kSaveRatioLimit, kLatencyLimitMs, kMemoryLimitMiB,
        allHold ? "all hold" : "NOT MET");
    return allHold ? 0 : 1;
}
