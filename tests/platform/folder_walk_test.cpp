// Walking a folder: regular files only, in name order, links not followed, unreadable folders told.
#include "platform/folder_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using testsupport::TempFolder;

TEST(FolderWalk, ListsRegularFilesInNameOrderAndFollowsNoLink) {
    TempFolder dir;
    const auto root = dir.path() / "root";
    std::filesystem::create_directories(root / "b" / "deeper");
    dir.write("root/c.bin", {1});
    dir.write("root/a.bin", {1});
    dir.write("root/b/z.bin", {1});
    dir.write("root/b/deeper/y.bin", {1});
    std::filesystem::create_symlink(root / "a.bin", root / "link-to-file");
    std::filesystem::create_symlink(root, root / "b" / "loop");
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);

    std::vector<std::string> paths;
    for (const WalkEntry& entry : regularFilesUnder(root.string())) {
        EXPECT_FALSE(entry.error) << entry.path;
        paths.push_back(entry.path);
    }
    const std::string r = root.string();
    EXPECT_EQ(paths,
              (std::vector<std::string>{r + "/a.bin", r + "/b/deeper/y.bin", r + "/b/z.bin", r + "/c.bin"}));
    EXPECT_EQ(regularFilesUnder(r + "/").front().path, r + "/a.bin");
    EXPECT_EQ(regularFilesUnder(r, r + "/b").size(), 2u);
}

TEST(FolderWalk, TellsOfFoldersThatCannotBeReadAndGoesOn) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    TempFolder dir;
    std::filesystem::create_directories(dir.path() / "locked");
    dir.write("locked/hidden.bin", {1});
    dir.write("seen.bin", {1});
    ::chmod((dir.path() / "locked").c_str(), 0);
    const std::vector<WalkEntry> entries = regularFilesUnder(dir.path().string());
    ::chmod((dir.path() / "locked").c_str(), 0700);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, (dir.path() / "locked").string());
    ASSERT_TRUE(entries[0].error);
    EXPECT_FALSE(entries[0].error->reason().empty());
    EXPECT_EQ(entries[1].path, (dir.path() / "seen.bin").string());
    EXPECT_FALSE(entries[1].error);

    const std::vector<WalkEntry> missing = regularFilesUnder((dir.path() / "none").string());
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_TRUE(missing[0].error);
}

}  // namespace
}  // namespace platform
