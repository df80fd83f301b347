// imsift-scan's entry point: the arguments and the standard streams.
#include <string>
#include <vector>

#include "cli/scan_command.h"
#include "platform/cleanup_on_signals.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
    // Before anything is opened, so that no file the scan opens can take a closed stream's place.
    platform::guardStandardStreams();
    platform::installCleanupOnSignals();
    if (!platform::standardOutputWritable()) {
        platform::writeStandardError("imsift-scan: cannot write standard output: Bad file descriptor\n");
        return cli::kExitFailed;
    }
    cli::ProgressBar bar = cli::ProgressBar::Hidden;
    if (platform::isTerminal(platform::StandardStream::Error)) {
        bar = platform::outputSharesErrorTerminal() ? cli::ProgressBar::SharesOutputTerminal
                                                    : cli::ProgressBar::Shown;
    }
    platform::TerminalWidth width(platform::StandardStream::Error);
    if (bar != cli::ProgressBar::Hidden) platform::watchTerminalResizes();
    const cli::CommandStreams streams{platform::writeStandardOutput, platform::writeStandardError, bar,
                                      [&width] { return width.columns(); }};
    return cli::runScanCommand(std::vector<std::string>(argv + 1, argv + argc), streams);
}
