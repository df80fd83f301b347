// imsift's command line read with Qt's parser, keeping the FILE argument's own bytes.
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QFile>
#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <string_view>

#ifndef IMSIFT_VERSION
#define IMSIFT_VERSION "unknown"
#endif

namespace app {
namespace {

// Written here rather than by the parser, whose own text needs the application to exist.
constexpr const char* kHelp =
    "Usage: imsift [OPTION]... [FILE]\n"
    "Finds the Windows BMP images stored inside a file, such as the icons and pictures\n"
    "of a program's executable, shows each one in a viewer and saves those you keep.\n"
    "With FILE the window starts with it chosen, as File > Open would choose it; a\n"
    "file that cannot be read is refused in the window with the reason.\n"
    "\n"
    "  -h, --help       show this help and exit\n"
    "      --version    show the version and exit\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are taken as well. The same search for\n"
    "scripts and batch work is imsift-scan.\n";

QString usageHint() { return QStringLiteral("Try 'imsift --help'\n"); }

// The options QGuiApplication and QApplication take out of the arguments themselves, and whether
// each takes a value (as "-style fusion" or "-style=fusion").
struct QtOption {
    std::string_view name;
    bool takesValue;
};
constexpr std::array<QtOption, 27> kQtOptions{{
    {"platform", true},      {"platformpluginpath", true},
    {"platformtheme", true}, {"plugin", true},
    {"qmljsdebugger", true}, {"qwindowgeometry", true},
    {"qwindowicon", true},   {"qwindowtitle", true},
    {"reverse", false},      {"session", true},
    {"display", true},       {"name", true},
    {"title", true},         {"geometry", true},
    {"nograb", false},       {"dograb", false},
    {"visual", true},        {"ncols", true},
    {"cmap", false},         {"sync", false},
    {"style", true},         {"stylesheet", true},
    {"widgetcount", false},  {"testability", false},
    {"fontengine", true},    {"dialogs", true},
    {"darkmode", true},
}};

// The arguments without Qt's own options and their values; nothing after "--" is an option.
std::vector<std::string> withoutQtOptions(const std::vector<std::string>& arguments) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (i == 0 || argument == "--" || !argument.starts_with('-')) {
            kept.push_back(argument);
            if (i > 0 && argument == "--") {
                kept.insert(kept.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                            arguments.end());
                break;
            }
            continue;
        }
        std::string_view name(argument);
        name.remove_prefix(name.starts_with("--") ? 2 : 1);
        const auto equals = name.find('=');
        const bool valueGiven = equals != std::string_view::npos;
        name = name.substr(0, equals);
        const auto qt = std::find_if(kQtOptions.begin(), kQtOptions.end(),
                                     [&](const QtOption& option) { return option.name == name; });
        if (qt == kQtOptions.end()) {
            kept.push_back(argument);
        } else if (qt->takesValue && !valueGiven) {
            ++i;  // its value
        }
    }
    return kept;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments, QtOptions qtOptions) {
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -style); read that way, they stay whole
    // and unknown instead of looking like runs of short options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version(QStringLiteral("version"), QString());
    parser.addOption(help);
    parser.addOption(version);

    QStringList texts;
    // Decoded names map back to their bytes, so a name that is not valid UTF-8 still opens.
    std::map<QString, std::string> bytesOf;
    for (const std::string& argument :
         qtOptions == QtOptions::MayRemain ? withoutQtOptions(arguments) : arguments) {
        const QString text = QFile::decodeName(QByteArray::fromStdString(argument));
        texts << text;
        bytesOf.emplace(text, argument);
    }
    const bool parsed = parser.parse(texts);

    CommandLine line;
    const auto usageError = [&](const QString& what) {
        line.action = CommandAction::UsageError;
        line.text = QStringLiteral("imsift: ") + what + QLatin1Char('\n') + usageHint();
        return line;
    };
    // A fault in an option of our own (--version=3) is an error even beside --help; --help beside an
    // unknown option still helps.
    if (!parsed && parser.unknownOptionNames().isEmpty()) return usageError(parser.errorText());
    if (parser.isSet(help)) {
        line.action = CommandAction::PrintHelp;
        line.text = QString::fromUtf8(kHelp);
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandAction::PrintVersion;
        line.text = QStringLiteral("imsift (Imsift) " IMSIFT_VERSION "\n");
        return line;
    }
    if (!parsed) return usageError(parser.errorText());
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) return usageError(QStringLiteral("one FILE at most, %1 given").arg(files.size()));
    if (files.size() == 1) {
        const auto it = bytesOf.find(files.front());
        const std::string given = it != bytesOf.end() ? it->second : files.front().toStdString();
        // As the open dialog gives it: absolute, so the window shows where the file is.
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(given, error);
        line.file = error ? given : absolute.string();
    }
    return line;
}

}  // namespace app
