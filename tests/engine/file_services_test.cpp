// Positional reads and writes, lengths, and the copy that never leaves a partial target.
#include "platform/file_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/binary_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using testsupport::readAll;
using testsupport::TempFolder;

// The step 7 is odd, so the pattern runs through all 256 byte values before it repeats: 3, 10, 17
// and so on. Data taken from a wrong offset therefore differs from what is expected, unless the
// error is a multiple of 256.
std::vector<std::uint8_t> counting(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return v;
}

TEST(BinaryFile, ReadsAtOneBasedPositionsAcrossTheReadAheadWindowAndZeroFillsPastTheEnd) {
    TempFolder dir;
    const auto content = counting(3 << 20);
    BinaryFile file = BinaryFile::openForReading(dir.write("src", content));
    std::vector<std::uint8_t> buf(100);
    // A read across the end of the window the one before it filled, others far from it, and back.
    for (const Position pos : {Position{1}, Position{(64 << 10) - 10}, Position{(1 << 20) - 10},
                               Position{(2 << 20) + 5}, Position{1}}) {
        // Position 65526 covers the zero-based offsets 65525 to 65624 and so straddles 64 KiB;
        // position 1048566 does the same at 1 MiB. Going back to position 1 at the end shows that
        // a read behind the current place works too.
        ASSERT_EQ(file.readAt(pos, buf), buf.size());
        EXPECT_TRUE(std::equal(buf.begin(), buf.end(), content.begin() + (pos - 1))) << pos;
    }
    // The last one-based position equals the size, so size - 9 is the tenth byte from the end and
    // leaves 10 bytes for a buffer of 100.
    const Position nearEnd = static_cast<Position>(content.size()) - 9;
    EXPECT_EQ(file.readAt(nearEnd, buf), 10u);
    file.readZeroFilled(nearEnd, buf);
    // The loop's last read left 73 in buf[10], so the zero expected there has to be written by
    // these calls. The content's last byte is 252, so buf[9] cannot pass by having been zero
    // filled.
    EXPECT_EQ(buf[9], content.back());
    EXPECT_EQ(buf[10], 0);
    // Starting past the end is no error for readAt: it reports 0 bytes.
    EXPECT_EQ(file.readAt(static_cast<Position>(content.size()) + 50, buf), 0u);
}

TEST(BinaryFile, OpeningForReadingNeverCreatesAndRefusesFolders) {
    TempFolder dir;
    const std::string missing = (dir.path() / "missing").string();
    EXPECT_THROW(BinaryFile::openForReading(missing), FileError);
    EXPECT_FALSE(std::filesystem::exists(missing));
    // POSIX lets a folder be opened for reading, so a plain open would not refuse it. The error is
    // caught by hand because its path and operation are checked as well as its type.
    try {
        BinaryFile::openForReading(dir.path().string());
        FAIL() << "a folder was opened";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), dir.path().string());
        EXPECT_EQ(e.op(), FileOp::Open);
        EXPECT_FALSE(e.reason().empty());
    }
}

TEST(FileServices, LengthOfFilesAndErrorsForFoldersAndMissingNames) {
    TempFolder dir;
    // An empty file has length 0, so 0 cannot double as a sign of failure; failures are thrown. A
    // folder has to be turned away explicitly, since stat succeeds on it and gives a size.
    EXPECT_EQ(fileLength(dir.write("empty", {})), 0);
    EXPECT_EQ(fileLength(dir.write("five", counting(5))), 5);
    EXPECT_THROW(fileLength(dir.path().string()), FileError);
    EXPECT_THROW(fileLength((dir.path() / "nope").string()), FileError);
}

TEST(FileServices, FilesCanBeMadeOnlyInAnExistingFolderTheUserMayWrite) {
    testsupport::TempFolder dir;
    const std::string file = dir.write("a.bin", {1});
    // The answer is a plain bool: a missing folder, and a path that names a file, give false and
    // no exception.
    EXPECT_TRUE(canCreateFilesIn(dir.path().string()));
    EXPECT_FALSE(canCreateFilesIn((dir.path() / "missing").string()));
    EXPECT_FALSE(canCreateFilesIn(file));
    // The skip comes after the checks that hold for root as well, so those still run for every
    // user.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    const std::filesystem::path locked = dir.path() / "locked";
    std::filesystem::create_directory(locked);
    // Mode 0555 allows listing and entering but no new names. Without this mode the next check
    // would test an ordinary folder, hence the ASSERT.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    EXPECT_FALSE(canCreateFilesIn(locked.string()));
    ::chmod(locked.c_str(), 0755);
}

TEST(FileServices, CopyReplacesOrRefusesAndLeavesNoTemporaryFiles) {
    TempFolder dir;
    const std::string from = dir.write("from", counting(200000));
    const std::string to = dir.write("to", {1, 2, 3});
    // With Never an existing target is an error, and its three bytes must survive the attempt.
    EXPECT_THROW(copyFile(from, to, Overwrite::Never), FileError);
    EXPECT_EQ(readAll(to), (std::vector<std::uint8_t>{1, 2, 3}));
    copyFile(from, to, Overwrite::Replace);
    EXPECT_EQ(readAll(to), readAll(from));
    // Two entries are the source and the target; a temporary file left behind by the refused copy
    // or by the replacing one would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(FileServices, ReplacingAFileKeepsItsModeAndOwnerAndLeavesHardLinksTheOldBytes) {
    // Three different modes are tried because one fixed default for new files could match one of
    // them but not all. The folder is made anew for each, as create_hard_link fails if the name is
    // taken.
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}}) {
        TempFolder dir;
        const std::string to = dir.write("to", {1, 2, 3});
        ::chmod(to.c_str(), mode);
        const std::string link = (dir.path() / "link").string();
        std::filesystem::create_hard_link(to, link);
        // Given to someone else where the process may do that (as root), so the owner is seen kept.
        const bool chowned = ::geteuid() == 0 && ::chown(to.c_str(), 4321, 4321) == 0;
        // The callback fills the file through the BinaryFile it is handed; writeWholeFile decides
        // where those bytes go and when they take the target's name.
        writeWholeFile(to, Overwrite::Replace, [](BinaryFile& file) { file.writeAt(1, counting(5000)); });
        struct stat st {};
        ASSERT_EQ(::stat(to.c_str(), &st), 0);
        // The mask drops the file type bits that st_mode also carries, leaving the permission bits
        // to compare.
        EXPECT_EQ(st.st_mode & 07777, mode);
        if (chowned) {
            EXPECT_EQ(st.st_uid, 4321u);
            EXPECT_EQ(st.st_gid, 4321u);
        }
        EXPECT_EQ(readAll(to), counting(5000));
        // Replaced by a new file, never written in place: a link to the old one keeps its bytes.
        EXPECT_EQ(readAll(link), (std::vector<std::uint8_t>{1, 2, 3}));
    }
}

// Mode 0500 on the folder forbids new names and renames in it but not writes to a file already
// there. A copy that fell back to writing in place could therefore destroy old.bmp, which the byte
// check would reveal.
TEST(FileServices, FailedCopyKeepsTheOldTargetAndLeavesNothingPartial) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    TempFolder dir;
    const std::string from = dir.write("from", counting(1000));
    std::filesystem::create_directory(dir.path() / "locked");
    const std::string target = (dir.path() / "locked" / "old.bmp").string();
    dir.write("locked/old.bmp", {9, 9});
    ::chmod((dir.path() / "locked").c_str(), 0500);
    // The folder is unlocked straight after this, before its contents are looked at.
    EXPECT_THROW(copyFile(from, target, Overwrite::Replace), FileError);
    ::chmod((dir.path() / "locked").c_str(), 0700);
    EXPECT_EQ(readAll(target), (std::vector<std::uint8_t>{9, 9}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "locked"), {}), 1);
}

TEST(FileServices, CopyOntoAFolderFailsAndKeepsIt) {
    TempFolder dir;
    const std::string from = dir.write("from", counting(10));
    std::filesystem::create_directory(dir.path() / "target");
    // Replace covers files only: a folder of the target's name is neither removed nor filled.
    EXPECT_THROW(copyFile(from, (dir.path() / "target").string(), Overwrite::Replace), FileError);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "target"));
}

TEST(FileServices, CopyThatRunsOutOfSpaceKeepsTheOldTargetAndLeavesNothingPartial) {
    TempFolder dir;
    const std::string from = dir.write("from", counting(200000));
    const std::string target = dir.write("old.bmp", {9, 9});
    {
        // The source of 200000 bytes is written before the limit applies, and the copy then fails
        // partway, beyond 4096 bytes. The inner scope keeps the limit to the copy alone.
        const testsupport::FileSizeLimit full(4096);
        EXPECT_THROW(copyFile(from, target, Overwrite::Replace), FileError);
    }
    EXPECT_EQ(readAll(target), (std::vector<std::uint8_t>{9, 9}));
    // The source and the old target remain; a partial temporary file would be a third entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(FileServices, CopiesToNamesOfUpTo255Bytes) {
    TempFolder dir;
    const std::string from = dir.write("from", counting(5000));
    // 255 bytes is the usual limit for one name. A temporary name formed by adding a suffix to the
    // target's would exceed it at once for 255, and after 10 more bytes for 245.
    for (const std::size_t length : {245u, 255u}) {
        const std::string to = (dir.path() / (std::string(length - 4, 'n') + ".bmp")).string();
        copyFile(from, to, Overwrite::Never);
        EXPECT_EQ(readAll(to), readAll(from)) << length;
        EXPECT_THROW(copyFile(from, to, Overwrite::Never), FileError);
        copyFile(from, to, Overwrite::Replace);
        EXPECT_EQ(readAll(to), readAll(from)) << length;
    }
    // The source and the two targets, with nothing left over from six copy attempts.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

}  // namespace
}  // namespace platform
