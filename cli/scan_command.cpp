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
#include "engine/header_search.h"
#include "engine/pair_filter.h"
#include "platform/processor_count.h"

#ifndef IMSIFT_VERSION
#define IMSIFT_VERSION "unknown"
#endif

namespace cli {
namespace {

// Under --out every queued image holds an open file, so a unit ahead of its turn holds few.
constexpr std::size_t kQueuedFilesForAllJobs = 256;
// Lines of a unit ahead of its turn; at about 40 bytes a line, some hundred thousand images.
constexpr std::size_t kQueuedLineBytes = 4 << 20;

int showText(const CommandStreams& streams, const std::string& text) {
    try {
        streams.writeOutput(text);
        return kExitFinished;
    } catch (const platform::FileError& error) {
        streams.writeError("imsift-scan: " + failureText(error) + "\n");
        return kExitFailed;
    }
}

std::int64_t spanOf(const ScanPlan& plan, const ScanUnit& unit) {
    const PlannedSource& source = plan.sources[unit.source];
    if (source.error) return 0;
    return unit.range ? unit.range->length : source.length;
}

struct Run {
    const ScanOptions& options;
    const ScanPlan& plan;
    OrderedResults& results;
    Console& console;
    const platform::OutputFolder* folder;
    const frontend::ListingStyle& style;
    std::atomic<std::size_t> next{0};

    void work() {
        for (std::size_t unit = next++; unit < plan.units.size(); unit = next++) scanUnit(unit);
    }

    void scanUnit(std::size_t index) {
        const ScanUnit& unit = plan.units[index];
        const PlannedSource& source = plan.sources[unit.source];
        if (source.error || results.shouldStop(index)) {
            console.advance(spanOf(plan, unit));
            results.finish(index, source.error);
            return;
        }
        engine::SearchState state;
        state.SourcePath = source.path;
        state.SourceLength = source.length;
        ScanHost host(results, console, index, state, folder, spanOf(plan, unit), options.limit, style);
        std::optional<platform::FileError> failure;
        try {
            failure = engine::runSearch({options.method, options.validation, unit.range}, state, host);
        } catch (const platform::FileError& error) {
            failure = error;
        } catch (const std::exception& error) {
            failure = platform::FileError(platform::FileOp::Read, source.path, error.what());
        }
        host.finish();
        results.finish(index, std::move(failure));
    }
};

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

    const int jobs = options.jobs > 0 ? options.jobs : platform::usableProcessorCount();
    const ScanPlan plan = planScan(options, jobs);
    Console console(streams, options.progress == Progress::Off ? ProgressBar::Hidden : streams.bar);
    std::int64_t total = 0;
    for (const ScanUnit& unit : plan.units) total += spanOf(plan, unit);
    console.setTotal(total);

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
        options.format, options.validation == engine::Validation::On ? frontend::Columns::Validated : frontend::Columns::Plain,
        plan.severalSources ? frontend::SourceColumn::Shown : frontend::SourceColumn::Hidden};
    const ResultLimits limits{
        options.limit, std::max<std::size_t>(4, kQueuedFilesForAllJobs / static_cast<std::size_t>(jobs)),
        kQueuedLineBytes};
    OrderedResults results(plan, style, limits, console, folder ? &*folder : nullptr);
    Run run{options, plan, results, console, folder ? &*folder : nullptr, style};
    const std::size_t threads = std::min(static_cast<std::size_t>(jobs), plan.units.size());
    if (threads <= 1) {
        run.work();
    } else {
        std::vector<std::jthread> workers;
        for (std::size_t i = 0; i < threads; ++i) workers.emplace_back([&run] { run.work(); });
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
