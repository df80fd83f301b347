// The work file sits in a private folder and ClearWorkFile never fails nor follows a link.
#include "engine/work_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using testsupport::readAll;
using testsupport::TempFolder;

// Each test here calls ClearWorkFile on a new SearchState before it uses WorkPath.
TEST(WorkFile, LivesInAPrivateFolderOfThisInstance) {
    SearchState state;
    ClearWorkFile(state);
    const std::filesystem::path path(state.WorkPath);
    EXPECT_EQ(path.filename(), "imsift.tmp");
    struct stat st {};
    ASSERT_EQ(::stat(path.parent_path().c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions, which must give
    // access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST(WorkFile, ClearingAMissingWorkFileIsSilent) {
    SearchState state;
    ClearWorkFile(state);
    // The first call has left no work file, so this one has nothing to remove and must accept
    // that.
    EXPECT_NO_THROW(ClearWorkFile(state));
    EXPECT_FALSE(std::filesystem::exists(state.WorkPath));
}

TEST(WorkFile, APlantedSymlinkIsRemovedAndItsTargetLeftAlone) {
    TempFolder dir;
    const std::string victim = dir.write("victim", {1, 2, 3});
    SearchState state;
    ClearWorkFile(state);
    // create_symlink fails on a name that exists, so the work file has to be cleared first.
    std::filesystem::create_symlink(victim, state.WorkPath);
    ClearWorkFile(state);
    // is_symlink looks at the link itself, where exists would follow it to the victim.
    EXPECT_FALSE(std::filesystem::is_symlink(state.WorkPath));
    EXPECT_EQ(readAll(victim), (std::vector<std::uint8_t>{1, 2, 3}));
    // Even a link planted after clearing is never written through.
    std::filesystem::create_symlink(victim, state.WorkPath);
    // Opening through the link would empty or overwrite the victim, so creation must refuse the
    // name.
    EXPECT_THROW(platform::BinaryFile::createForWriting(state.WorkPath), platform::FileError);
    EXPECT_EQ(readAll(victim), (std::vector<std::uint8_t>{1, 2, 3}));
    ClearWorkFile(state);
}

}  // namespace
}  // namespace engine
