// New files in an output folder: nothing is seen before the link, a taken name is never replaced
// unless asked, long names work, and a failed or dropped file leaves nothing behind.
#include "platform/new_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using testsupport::readAll;
using testsupport::TempFolder;

using Bytes = std::vector<std::uint8_t>;

// Checks the life of a new file: it is created in an open OutputFolder without its final name,
// filled, and then given that name by linkAs, which refuses a taken one, or by replace, which does
// not. The NewFileTest cases run once for a file with no name at all and once for one with a short
// temporary name. Counting the folder's entries shows whether a temporary name is still there, as
// hidden names count too.
std::size_t entriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Gives back a file that is written but not yet linked, so the caller must keep it: dropping it
// discards the bytes. Positions in writeAt count from 1, so the bytes start at the beginning of
// the file.
NewFile written(const OutputFolder& folder, const Bytes& bytes, TemporaryName how) {
    NewFile file = NewFile::create(folder, folder.path(), how);
    file.file().writeAt(1, bytes);
    return file;
}

class NewFileTest : public ::testing::TestWithParam<TemporaryName> {};

TEST_P(NewFileTest, StaysUnseenUntilLinkedAndNeverTakesAnExistingName) {
    TempFolder dir;
    const OutputFolder folder = OutputFolder::open(dir.path().string(), CreateFolder::Never);
    NewFile first = written(folder, {1, 2, 3}, GetParam());
    // An unnamed file has no entry in the folder; a short temporary name shows as one.
    EXPECT_EQ(entriesIn(dir.path()), GetParam() == TemporaryName::Unnamed ? 0u : 1u);
    EXPECT_EQ(first.linkAs("a.bmp"), LinkResult::Linked);
    EXPECT_EQ(readAll((dir.path() / "a.bmp").string()), (Bytes{1, 2, 3}));

    NewFile second = written(folder, {4, 5}, GetParam());
    // A refused name does not use the file up: the same object is linked as b.bmp next, so a
    // caller can go on trying names.
    EXPECT_EQ(second.linkAs("a.bmp"), LinkResult::NameTaken);
    EXPECT_EQ(readAll((dir.path() / "a.bmp").string()), (Bytes{1, 2, 3}));
    EXPECT_EQ(second.linkAs("b.bmp"), LinkResult::Linked);
    EXPECT_EQ(readAll((dir.path() / "b.bmp").string()), (Bytes{4, 5}));

    { NewFile dropped = written(folder, {6}, GetParam()); }
    // Just a.bmp and b.bmp: linking took the temporary names away, and the dropped file left none.
    EXPECT_EQ(entriesIn(dir.path()), 2u);
    folder.syncAll();
}

TEST_P(NewFileTest, ReplacesInOneStepWhenAsked) {
    TempFolder dir;
    dir.write("a.bmp", {9, 9});
    const OutputFolder folder = OutputFolder::open(dir.path().string(), CreateFolder::Never);
    NewFile file = written(folder, {1, 2, 3}, GetParam());
    file.replace("a.bmp");
    EXPECT_EQ(readAll((dir.path() / "a.bmp").string()), (Bytes{1, 2, 3}));
    // Neither the old file nor the temporary name is left beside the new one.
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST_P(NewFileTest, NamesUpToTheLongestTheSystemAllowsWork) {
    TempFolder dir;
    const OutputFolder folder = OutputFolder::open(dir.path().string(), CreateFolder::Never);
    // 255 bytes is the usual limit for one name on Linux, so a temporary name made by adding to
    // the target's would be refused there. The four characters of ".bmp" are part of the length:
    // 255 is 251 times "n" and the ending.
    for (const std::size_t length : {245u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".bmp";
        NewFile linked = written(folder, {1}, GetParam());
        EXPECT_EQ(linked.linkAs(name), LinkResult::Linked) << length;
        NewFile replacing = written(folder, {2}, GetParam());
        replacing.replace(name);
        EXPECT_EQ(readAll((dir.path() / name).string()), (Bytes{2})) << length;
    }
    // One entry for each length, since the replacing file took over the linked one's name.
    EXPECT_EQ(entriesIn(dir.path()), 2u);
}

TEST_P(NewFileTest, AFileThatRunsOutOfSpaceLeavesNothing) {
    TempFolder dir;
    const OutputFolder folder = OutputFolder::open(dir.path().string(), CreateFolder::Never);
    {
        NewFile file = NewFile::create(folder, folder.path(), GetParam());
        // Declared after the file, so it is destroyed first: the limit is lifted before the file
        // is dropped. The 10000 bytes cross it at 4096, which leaves a partly written file to
        // clear away.
        const testsupport::FileSizeLimit full(4096);
        EXPECT_THROW(file.file().writeAt(1, Bytes(10000, 7)), FileError);
    }
    EXPECT_EQ(entriesIn(dir.path()), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothWays, NewFileTest,
                         ::testing::Values(TemporaryName::Unnamed, TemporaryName::Short));

TEST(OutputFolder, MakesMissingFoldersAndRefusesWhatIsNotOne) {
    TempFolder dir;
    const std::string nested = (dir.path() / "a" / "b" / "c").string();
    EXPECT_THROW(OutputFolder::open(nested, CreateFolder::Never), FileError);
    EXPECT_EQ(OutputFolder::open(nested, CreateFolder::IfMissing).path(), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // A folder that is already there is accepted, also with a slash at the end.
    EXPECT_NO_THROW(OutputFolder::open(nested + "/", CreateFolder::IfMissing));
    const std::string file = dir.write("plain", {1});
    // A plain file, a path that leads through a plain file, and no path at all. The first must not
    // be replaced by a folder, which the last check of the test confirms.
    for (const std::string& bad : {file, file + "/sub", std::string()}) {
        try {
            OutputFolder::open(bad, CreateFolder::IfMissing);
            FAIL() << bad;
        } catch (const FileError& error) {
            EXPECT_FALSE(error.reason().empty());
        }
    }
    EXPECT_EQ(readAll(file), (Bytes{1}));
}

}  // namespace
}  // namespace platform
