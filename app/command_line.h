// imsift's command line, `imsift [OPTION]... [FILE]`: --help, --version and the file to start with.
// It is read whole before the application exists, Qt's own options (-platform, -style, ...) passed
// over, so --help, --version and a mistyped option need no display.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Whether Qt's own options may still be among the arguments (before the application takes them
// out): then they are passed over, as Qt documents them, each with its value.
enum class QtOptions { MayRemain, Removed };

enum class CommandAction {
    Run,           // start the window, with `file` chosen when there is one
    PrintHelp,     // print `text` on standard output and exit 0
    PrintVersion,  // print `text` on standard output and exit 0
    UsageError,    // print `text` on standard error and exit 2
};

struct CommandLine {
    CommandAction action = CommandAction::Run;
    // The FILE argument as its bytes were given (names need not be UTF-8), made absolute.
    std::optional<std::string> file;
    QString text;
};

// Reads the arguments (the program's name first); never exits and never prints.
CommandLine readCommandLine(const std::vector<std::string>& arguments, QtOptions qtOptions);

// The exit status of a usage error, as for imsift-scan.
inline constexpr int kUsageErrorStatus = 2;

}  // namespace app
