// Walking a folder: regular files only, in name order, links not followed, unreadable folders told.
#include "platform/folder_walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using testsupport::TempFolder;

// Walks small folder trees and checks which entries come out, in which order, and what happens
// when the tree changes under the walk. regularFilesUnder gives the whole list at once, while
// FolderWalk hands out one entry per next() and an empty result at the end; openWalkedFile then
// opens an entry. A folder that can't be read becomes an entry with its error set, so a caller has
// to look at the error before using the path as a file.
TEST(FolderWalk, ListsRegularFilesInNameOrderAndFollowsNoLink) {
    TempFolder dir;
    const auto root = dir.path() / "root";
    std::filesystem::create_directories(root / "b" / "deeper");
    dir.write("root/c.bin", {1});
    dir.write("root/a.bin", {1});
    dir.write("root/b/z.bin", {1});
    dir.write("root/b/deeper/y.bin", {1});
    std::filesystem::create_symlink(root / "a.bin", root / "link-to-file");
    // This link leads back to the root, so a walk that followed it would go round in circles.
    std::filesystem::create_symlink(root, root / "b" / "loop");
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);

    std::vector<std::string> paths;
    for (const WalkEntry& entry : regularFilesUnder(root.string())) {
        EXPECT_FALSE(entry.error) << entry.path;
        paths.push_back(entry.path);
    }
    const std::string r = root.string();
    // Folders are sorted among the files and walked in their place: b comes between a.bin and
    // c.bin, and inside it deeper/y.bin comes before z.bin.
    EXPECT_EQ(paths,
              (std::vector<std::string>{r + "/a.bin", r + "/b/deeper/y.bin", r + "/b/z.bin", r + "/c.bin"}));
    // A slash at the end of the root is not doubled in the paths.
    EXPECT_EQ(regularFilesUnder(r + "/").front().path, r + "/a.bin");
    EXPECT_EQ(regularFilesUnder(r, r + "/b").size(), 2u);
}

TEST(FolderWalk, OpensEachFileThroughItsFolderAndRefusesALinkSwappedIn) {
    TempFolder dir;
    const auto root = dir.path() / "shared";
    std::filesystem::create_directories(root / "sub");
    dir.write("shared/a.bin", {1, 2});
    dir.write("shared/b.bin", {3});
    dir.write("shared/sub/c.bin", {4, 5, 6});
    const std::string secret = dir.write("secret", {7, 7, 7, 7});

    FolderWalk walk(root.string(), {}, WalkOpening::Files);
    std::optional<WalkEntry> first = walk.next();
    ASSERT_TRUE(first && !first->error);
    EXPECT_EQ(first->path, (root / "a.bin").string());
    EXPECT_EQ(openWalkedFile(*first).length, 2);
    // The folder was read; now another user swaps a listed file for a link, and the folder
    // below for a link to a folder of the victim's.
    std::filesystem::remove(root / "b.bin");
    std::filesystem::create_symlink(secret, root / "b.bin");
    std::filesystem::rename(root / "sub", root / "moved");
    std::filesystem::create_directory_symlink(dir.path(), root / "sub");

    // The entry still comes without an error, as it was listed before the swap. The link is
    // noticed only when the file is opened.
    std::optional<WalkEntry> swapped = walk.next();
    ASSERT_TRUE(swapped && !swapped->error);
    EXPECT_EQ(swapped->path, (root / "b.bin").string());
    try {
        (void)openWalkedFile(*swapped);
        ADD_FAILURE() << "the link was followed";
    } catch (const FileError& error) {
        EXPECT_EQ(error.reason(), "Replaced by a symbolic link; not followed");
        EXPECT_EQ(error.path(), (root / "b.bin").string());
    }
    // sub now leads to the folder that holds both "secret" and the root itself. It is passed over
    // without even an error entry.
    EXPECT_FALSE(walk.next()) << "the linked folder is not walked";
}

TEST(FolderWalk, TellsOfFoldersThatCannotBeReadAndGoesOn) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    TempFolder dir;
    std::filesystem::create_directories(dir.path() / "locked");
    dir.write("locked/hidden.bin", {1});
    dir.write("seen.bin", {1});
    ::chmod((dir.path() / "locked").c_str(), 0);
    // The list is complete before the mode is given back, and that happens before the first check
    // that could leave the test early.
    const std::vector<WalkEntry> entries = regularFilesUnder(dir.path().string());
    ::chmod((dir.path() / "locked").c_str(), 0700);
    // The locked folder stands in the list itself, in its name order and with the error;
    // hidden.bin is not mentioned.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, (dir.path() / "locked").string());
    ASSERT_TRUE(entries[0].error);
    EXPECT_FALSE(entries[0].error->reason().empty());
    EXPECT_EQ(entries[1].path, (dir.path() / "seen.bin").string());
    EXPECT_FALSE(entries[1].error);

    // A root that does not exist is told in the same way, as a single entry with an error, and
    // neither throws nor gives an empty list.
    const std::vector<WalkEntry> missing = regularFilesUnder((dir.path() / "none").string());
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_TRUE(missing[0].error);
}

// A chain of folders "d" DEPTH deep under `root`, with a file "f" in every EVERY-th: made and
// removed a descriptor at a time, since its paths are far longer than a path may be.
class DeepTree {
  public:
    DeepTree(const std::filesystem::path& root, int depth, int every) : m_root(root), m_depth(depth) {
        std::filesystem::create_directory(root);
        int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 1; level <= depth && fd >= 0; ++level) {
            ::mkdirat(fd, "d", 0700);
            const int deeper = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = deeper;
            if (level % every == 0 && fd >= 0) {
                const int file = ::openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
                EXPECT_EQ(::write(file, "x", 1), 1);
                ::close(file);
            }
        }
        if (fd >= 0) ::close(fd);
    }
    // Peeled from the top: the chain below the first folder moves up to the root before that
    // folder goes, so that nothing is ever removed deep down, which costs the system time by depth.
    ~DeepTree() {
        const int root = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 1; level <= m_depth && root >= 0; ++level) {
            const int top = ::openat(root, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (top < 0) break;
            ::unlinkat(top, "f", 0);
            const bool more = ::renameat(top, "d", root, "rest") == 0;
            ::close(top);
            ::unlinkat(root, "d", AT_REMOVEDIR);
            if (!more || ::renameat(root, "rest", root, "d") != 0) break;
        }
        if (root >= 0) ::close(root);
    }
    DeepTree(const DeepTree&) = delete;
    DeepTree& operator=(const DeepTree&) = delete;

  private:
    std::filesystem::path m_root;
    int m_depth;
};

TEST(FolderWalk, WalksATreeDeeperThanTheDescriptorsItMayHold) {
    // In memory where the system has it: on a disk that discards freed blocks, removing ten
    // thousand folders alone takes many seconds.
    TempFolder dir;
    char inMemory[] = "/dev/shm/imsift-deep-XXXXXX";
    struct Removed {
        std::filesystem::path path;
        ~Removed() {
            if (!path.empty()) std::filesystem::remove_all(path);
        }
    } shm{::mkdtemp(inMemory) != nullptr ? std::filesystem::path(inMemory) : std::filesystem::path()};
    const auto root = (shm.path.empty() ? dir.path() : shm.path) / "deep";
    constexpr int kDepth = 10'000;
    const DeepTree tree(root, kDepth, 1000);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit low{64, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    for (const WalkOpening opening : {WalkOpening::Files, WalkOpening::SizesOnly}) {
        FolderWalk walk(root.string(), "", opening);
        std::vector<std::size_t> depths;
        while (std::optional<WalkEntry> entry = walk.next()) {
            ASSERT_FALSE(entry->error) << entry->error->reason();
            // Opened through its folder's descriptor, as a scan would.
            if (opening == WalkOpening::Files) {
                EXPECT_EQ(openWalkedFile(*entry).length, 1);
            }
            depths.push_back((entry->path.size() - root.string().size() - 2) / 2);
        }
        // Depth first, "d" before "f": the deepest file comes first.
        std::vector<std::size_t> expected;
        for (std::size_t level = kDepth; level >= 1000; level -= 1000) expected.push_back(level);
        EXPECT_EQ(depths, expected);
    }
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
}

TEST(FolderWalk, AFolderMovedOutFromUnderAClosedOneIsFollowedByNameNotByWhereItWent) {
    // a/b/c/d0/.../d9 is deeper than the folders the walk keeps open, so c is closed while d9 is
    // walked; d0 is then moved out of c into x. Coming back, ".." of d0 is x, not c: the walk must
    // find c again by its names and go on with it, and list nothing of x as c's.
    TempFolder dir;
    const auto root = dir.path() / "root";
    std::filesystem::path deep = root / "a" / "b" / "c";
    for (int k = 0; k < 10; ++k) deep /= "d" + std::to_string(k);
    std::filesystem::create_directories(deep);
    std::filesystem::create_directories(root / "x");
    dir.write((deep / "f.bin").lexically_relative(dir.path()).string(), {1});
    dir.write("root/a/b/c/z.bin", {1});
    dir.write("root/x/w.bin", {1});
    FolderWalk walk(root.string(), "", WalkOpening::Files);
    std::vector<std::string> paths;
    while (std::optional<WalkEntry> entry = walk.next()) {
        ASSERT_FALSE(entry->error) << entry->error->reason();
        paths.push_back(entry->path);
        if (entry->name == "f.bin") std::filesystem::rename(root / "a" / "b" / "c" / "d0", root / "x" / "d0");
    }
    const std::string r = root.string();
    // x/d0 was walked already, as c/d0.
    EXPECT_EQ(paths,
              (std::vector<std::string>{(deep / "f.bin").string(), r + "/a/b/c/z.bin", r + "/x/w.bin"}));
}

}  // namespace
}  // namespace platform
