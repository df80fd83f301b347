// imsift-scan's entry point: the arguments and the standard streams.
#include <iostream>
#include <string>
#include <vector>

#include "cli/scan_command.h"
#include "platform/cleanup_on_signals.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    platform::installCleanupOnSignals();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto bar = platform::isTerminal(platform::StandardStream::Error) ? cli::ProgressBar::Shown
                                                                           : cli::ProgressBar::Hidden;
    return cli::runScanCommand(args, std::cout, std::cerr, bar);
}
