// runScanCommand: parse, plan, open the output folder, scan the units on the threads, then
// write what is left, sync the saved files once and give the exit status.
#include "cli/scan_command.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "cli/failure_text.h"
#include "cli/help_text.h"
#include "cli/ordered_results.h"
#include "cli/scan_host.h"
#include "cli/scan_options.h"
#include "cli/scan_plan.h"
#include "cli/unit_feed.h"
#include "engine/header_search.h"
#include "engine/pair_filter.h"
#include "platform/descriptor_limit.h"
#include "platform/file_services.h"
#include "platform/processor_count.h"
#include "platform/source_file.h"

#ifndef IMSIFT_VERSION
#define IMSIFT_VERSION "unknown"
#endif

namespace cli {
namespace {

// Descriptors kept out of the budget for --out's files: the standard streams, the --out and work
// folders, the walk's folders (one a level) and what the libraries open.
constexpr std::size_t kDescriptorsKept = 48;
// New files being written at once under --out, at most: enough to keep threads busy that are
// ahead of their turn, few enough that every limit from 64 up leaves room.
constexpr std::size_t kMostFilesWritten = 256;
// Lines of a unit ahead of its turn; at about 40 bytes a line, some hundred thousand images.
constexpr std::size_t kQueuedLineBytes = 4 << 20;
// Units started past the one being listed: some for each thread, and room for many small files
// to go on past one that takes its time, as a walk of a tree meets them (with a window of 65,
// -r over /usr/lib and /usr/share waited on it and ran on about one thread's time of eight).
constexpr std::size_t kUnitsAheadPerThread = 8;
constexpr std::size_t kUnitsAheadOfTheListing = 1024;
// Threads a run takes without --jobs, at most: past about eight, the copies out of the page cache
// share a memory bandwidth they already fill, and a run only gains memory (bench/run_jobs_bench.sh).
constexpr std::size_t kMostDefaultJobs = 8;

int showText(const CommandStreams& streams, const std::string& text) {
    try {
        streams.writeOutput(text);
        return kExitFinished;
    } catch (const platform::FileError& error) {
        streams.writeError("imsift-scan: " + failureText(error) + "\n");
        return kExitFailed;
    }
}

std::int64_t spanOf(const TakenUnit& unit) {
    if (unit.source->error) return 0;
    return unit.range ? unit.range->length : unit.length;
}

// How many threads the descriptors allow and how many files they may write at once: each thread
// holds its source open, and the rest of the budget goes to --out's files.
struct DescriptorShares {
    std::size_t threads;
    std::size_t files;
};

DescriptorShares shareDescriptors(std::size_t limit, std::size_t jobs) {
    const std::size_t spare = limit > kDescriptorsKept + 16 ? limit - kDescriptorsKept : 16;
    const std::size_t threads = std::clamp<std::size_t>(jobs, 1, spare / 2);
    const std::size_t files = std::clamp<std::size_t>(spare - threads, 1, kMostFilesWritten);
    return {threads, files};
}

struct Run {
    const ScanOptions& options;
    UnitFeed& feed;
    OrderedResults& results;
    Console& console;
    const platform::OutputFolder* folder;
    const frontend::ListingStyle& style;

    void work() {
        UnitFeed::Backlog backlog;
        while (std::optional<TakenUnit> unit = feed.take(backlog)) scanUnit(*unit);
    }

    void scanUnit(TakenUnit& unit) {
        const SourceRecord& source = *unit.source;
        if (source.error || results.shouldStop(source)) {
            console.advance(spanOf(unit));
            results.finish(unit.unit, source.error);
            return;
        }
        ScanHost host(results, console, unit.unit, *unit.source, unit.file, folder, spanOf(unit),
                      options.limit, style);
        std::optional<platform::FileError> failure;
        try {
            failure = engine::runSearch(unit.file, unit.length,
                                        {options.method, options.validation, unit.range}, host);
        } catch (const platform::FileError& error) {
            failure = error;
        } catch (const std::exception& error) {
            failure = platform::FileError(platform::FileOp::Read, source.path, error.what());
        }
        // Closed at once: a thread's next unit may need the descriptor.
        unit.file = platform::BinaryFile{};
        host.finish();
        results.finish(unit.unit, std::move(failure));
    }
};

// Whether the run is one unit whatever the threads: one regular file, too small to be cut into
// parts. Such a run takes no threads of its own, whose start would cost more than the scan.
bool isOneUnit(const ScanOptions& options) {
    if (options.sources.size() != 1 || options.sources.front() == platform::kStandardInputName) return false;
    const std::string& source = options.sources.front();
    try {
        const std::int64_t length = platform::fileLength(source);
        const std::int64_t scanned = options.range ? std::min(options.range->length, length) : length;
        return scanned < 2 * kSmallestPart;
    } catch (const platform::FileError&) {
        // A folder (walked or refused), a device, a name that does not exist: as before.
        return false;
    }
}

}  // namespace

int runScanCommand(const std::vector<std::string>& args, const CommandStreams& streams) {
    const ParsedOptions parsed = parseScanOptions(args);
    if (!parsed.options) {
        streams.writeError("imsift-scan: " + parsed.error + "\n" + kTryHelp);
        return kExitUsage;
    }
    const ScanOptions& options = *parsed.options;
    if (options.request == Request::Help) return showText(streams, kHelp);
    if (options.request == Request::Version) {
        return showText(streams, std::string("imsift-scan (Imsift) ") + IMSIFT_VERSION +
                                     "\nheader scan: " + engine::pairFilterKind() + " pair filter\n");
    }

    const std::size_t jobs =
        options.jobs > 0
            ? static_cast<std::size_t>(options.jobs)
            : std::min(static_cast<std::size_t>(platform::usableProcessorCount()), kMostDefaultJobs);
    const DescriptorShares shares = shareDescriptors(platform::raiseDescriptorLimit(), jobs);
    Console console(streams, options.progress == Progress::Off ? ProgressBar::Hidden : streams.bar);
    // Only a bar needs the total before the scan; the walk for it holds nothing.
    if (options.progress != Progress::Off && streams.bar != ProgressBar::Hidden)
        console.setTotal(walkedBytes(options));

    std::optional<platform::OutputFolder> folder;
    if (options.outDir) {
        try {
            folder = platform::OutputFolder::open(*options.outDir, platform::CreateFolder::IfMissing);
        } catch (const platform::FileError& error) {
            console.message(failureText(error));
            return kExitFailed;
        }
    }

    const frontend::ListingStyle style{
        options.format,
        options.validation == engine::Validation::On ? frontend::Columns::Validated
                                                     : frontend::Columns::Plain,
        listsSeveralSources(options) ? frontend::SourceColumn::Shown : frontend::SourceColumn::Hidden,
        options.resources,
        options.repeats,
        options.members};
    const ResultLimits limits{options.limit, shares.files, kQueuedLineBytes};
    OrderedResults results(style, limits, console, folder ? &*folder : nullptr);
    UnitFeed feed(options,
                  {static_cast<int>(jobs), kUnitsAheadPerThread * shares.threads + kUnitsAheadOfTheListing},
                  results, console);
    Run run{options, feed, results, console, folder ? &*folder : nullptr, style};
    if (shares.threads <= 1 || isOneUnit(options)) {
        run.work();
    } else {
        std::vector<std::jthread> workers;
        for (std::size_t i = 0; i < shares.threads; ++i) workers.emplace_back([&run] { run.work(); });
    }
    results.flush();
    console.finish();

    bool synced = true;
    if (results.anySaved()) {
        try {
            folder->syncAll();
        } catch (const platform::FileError& error) {
            console.message(failureText(error));
            synced = false;
        }
    }
    return results.runFailed() || results.anySourceFailed() || !synced ? kExitFailed : kExitFinished;
}

}  // namespace cli
