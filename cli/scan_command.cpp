// runScanCommand: parse, check the source and the output folder, search, report.
#include "cli/scan_command.h"

#include "cli/scan_options.h"
#include "engine/search_state.h"
#include "engine/work_file.h"
#include "platform/file_services.h"

namespace cli {
namespace {

int fail(std::ostream& err, const platform::FileError& error) {
    using platform::FileOp;
    if (error.op() == FileOp::Changed) {
        err << "imsift-scan: " << error.path() << ": " << error.reason() << '\n';
        return kExitFailed;
    }
    const bool reading =
        error.op() == FileOp::Open || error.op() == FileOp::Read || error.op() == FileOp::Length;
    err << "imsift-scan: cannot " << (reading ? "read " : "write ") << error.path() << ": " << error.reason()
        << '\n';
    return kExitFailed;
}

}  // namespace

int runScanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   ProgressBar bar) {
    const ParsedOptions parsed = parseScanOptions(args);
    if (!parsed.options) {
        err << "imsift-scan: " << parsed.error << '\n' << kUsage;
        return kExitUsage;
    }
    const ScanOptions& options = *parsed.options;
    if (options.help) {
        out << kUsage;
        return kExitFinished;
    }

    engine::SearchState state;
    state.SourcePath = options.source;
    try {
        state.SourceLength = platform::fileLength(options.source);
    } catch (const platform::FileError& error) {
        return fail(err, error);
    }
    if (options.outDir && !platform::isDirectory(*options.outDir)) {
        err << "imsift-scan: cannot write to " << *options.outDir << ": not an existing folder\n";
        return kExitFailed;
    }

    ScanHost host(state, out, err, bar, options.outDir);
    std::optional<platform::FileError> failure;
    try {
        failure = engine::runSearch(options.method, state, host);
    } catch (const OutputFailure& output) {
        host.finishProgress();
        engine::ClearWorkFile(state);
        out.flush();
        return fail(err, output.error);
    }
    host.finishProgress();
    engine::ClearWorkFile(state);
    out.flush();
    if (failure) return fail(err, *failure);
    return out.good() ? kExitFinished : kExitFailed;
}

}  // namespace cli
