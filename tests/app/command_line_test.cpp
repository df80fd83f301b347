// imsift's command line: what each form of it asks for, read before and after Qt takes its options.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using app::CommandAction;
using app::QtOptions;

// Feeds argument lists to readCommandLine and checks the action, text and file it returns. The
// QtOptions value says which reading is meant: before Qt has taken its own options out of the
// list, or after. Since the function takes plain strings and returns a result, the cases need no
// QApplication and no process of their own.
TEST(CommandLine, EachFormAsksForItsAction) {
    struct Case {
        // The first entry is the program's name, as in argv, so {"imsift"} stands for a call
        // without arguments.
        std::vector<std::string> arguments;
        QtOptions qt;
        CommandAction action;
    };
    const Case cases[] = {
        {{"imsift"}, QtOptions::MayRemain, CommandAction::Run},
        {{"imsift", "/tmp/a.exe"}, QtOptions::MayRemain, CommandAction::Run},
        {{"imsift", "--help"}, QtOptions::MayRemain, CommandAction::PrintHelp},
        {{"imsift", "-h"}, QtOptions::MayRemain, CommandAction::PrintHelp},
        {{"imsift", "a.exe", "--help"}, QtOptions::MayRemain, CommandAction::PrintHelp},
        // Before Qt has read its options, help is found beside them.
        {{"imsift", "-platform", "offscreen", "--help"}, QtOptions::MayRemain, CommandAction::PrintHelp},
        {{"imsift", "--version"}, QtOptions::MayRemain, CommandAction::PrintVersion},
        // Qt's own options, with their values, are passed over; anything else unknown is refused
        // before there is an application, so without a display too.
        {{"imsift", "-style", "fusion", "a.exe"}, QtOptions::MayRemain, CommandAction::Run},
        {{"imsift", "-style=fusion", "--platform", "offscreen", "-reverse", "a.exe"},
         QtOptions::MayRemain,
         CommandAction::Run},
        {{"imsift", "--bogus"}, QtOptions::MayRemain, CommandAction::UsageError},
        {{"imsift", "-x"}, QtOptions::MayRemain, CommandAction::UsageError},
        {{"imsift", "--versio"}, QtOptions::MayRemain, CommandAction::UsageError},
        {{"imsift", "-style", "fusion", "--bogus"}, QtOptions::MayRemain, CommandAction::UsageError},
        {{"imsift", "--bogus"}, QtOptions::Removed, CommandAction::UsageError},
        {{"imsift", "a.exe", "b.exe"}, QtOptions::MayRemain, CommandAction::UsageError},
        {{"imsift", "--version=3"}, QtOptions::Removed, CommandAction::UsageError},
    };
    for (const Case& c : cases) {
        const app::CommandLine line = app::readCommandLine(c.arguments, c.qt);
        // The arguments are joined to one line so that a failure shows which row of the table it
        // came from.
        std::string joined;
        for (const std::string& a : c.arguments) joined += a + ' ';
        EXPECT_EQ(line.action, c.action) << joined;
        // The other actions' texts are left to the last test; here a refusal must name the program
        // first and end by pointing to the help.
        if (c.action == CommandAction::UsageError) {
            EXPECT_TRUE(line.text.startsWith("imsift: ")) << line.text.toStdString();
            EXPECT_TRUE(line.text.endsWith("Try 'imsift --help'\n")) << line.text.toStdString();
        }
    }
}

TEST(CommandLine, TheFileKeepsItsBytesAndIsMadeAbsolute) {
    // Not valid UTF-8, and named after "--", where it could be taken for an option.
    const std::string odd = "caf\xe9 -x.exe";
    // The name holds the byte E9 followed by a space, which is not UTF-8. A detour through QString
    // would replace that byte, and the comparison of raw strings below would fail.
    const app::CommandLine line = app::readCommandLine({"imsift", "--", odd}, QtOptions::Removed);
    ASSERT_EQ(line.action, CommandAction::Run);
    ASSERT_TRUE(line.file.has_value());
    // A relative name is joined to the current folder: run in /tmp, the result is /tmp/ followed
    // by the same bytes.
    EXPECT_EQ(*line.file, (std::filesystem::current_path() / odd).string());

    const app::CommandLine absolute = app::readCommandLine({"imsift", "/srv/a b.exe"}, QtOptions::Removed);
    // Compared as an optional, so a missing file is a plain mismatch and isn't dereferenced.
    EXPECT_EQ(absolute.file, std::optional<std::string>("/srv/a b.exe"));
    // Without a file argument there is no value at all, which callers can tell from an empty path.
    EXPECT_FALSE(app::readCommandLine({"imsift"}, QtOptions::Removed).file.has_value());
}

TEST(CommandLine, HelpAndVersionSayWhatTheyAreFor) {
    const QString help = app::readCommandLine({"imsift", "--help"}, QtOptions::MayRemain).text;
    EXPECT_TRUE(help.startsWith("Usage: imsift [OPTION]... [FILE]\n")) << help.toStdString();
    EXPECT_TRUE(help.contains("--version")) << help.toStdString();
    const QString version = app::readCommandLine({"imsift", "--version"}, QtOptions::MayRemain).text;
    // The prefix ends in a space and the check stops there, so a new version number doesn't break
    // the test.
    EXPECT_TRUE(version.startsWith("imsift (Imsift) ")) << version.toStdString();
    EXPECT_TRUE(version.endsWith('\n'));
}

}  // namespace
