// The work folder: made in the first base no one else can change, swept when its instance died,
// and cleaned through its held descriptor whatever its path has become.
#include "platform/work_directory.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/cleanup_on_signals.h"
#include "tests/platform/work_folder_fixture.h"

namespace platform {
namespace {

using testsupport::folderEntries;
using testsupport::PausedChild;
using testsupport::runInChild;
using testsupport::WorkBases;
namespace fs = std::filesystem;

// All but the last test run the work folder code in child processes whose environment points at
// fresh base folders, while the parent looks at those folders from outside. A child reports by its
// return number: 0 is a pass, another number names the check that failed. One ended by a signal
// comes out as 1000 plus the raw status, 1009 for SIGKILL, which no exit code of 0 to 255 can
// equal. Paused children stand for running instances, and startUp for the next instance that
// sweeps after them.
int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + status; }

// In the order of preference that the cases below expect.
enum class Base { Runtime, Cache, Tmpdir, SystemTmp };

struct FallbackCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    mode_t runtimeMode, cacheMode, tmpMode;  // 0: not set
    Base expected;
};

class WorkFolderFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(WorkFolderFallback, TakesTheFirstBaseNoOneElseCanChange) {
    const FallbackCase& c = GetParam();
    const WorkBases bases(c.runtimeMode, c.cacheMode, c.tmpMode);
    // Worked out in the parent from the same bases object, so the child only has to compare paths.
    const std::string expectedBase = c.expected == Base::Runtime  ? bases.runtime()
                                     : c.expected == Base::Cache  ? bases.cache()
                                     : c.expected == Base::Tmpdir ? bases.tmp()
                                                                  : "/tmp";
    const int status = runInChild([&] {
        bases.useInThisProcess();
        const fs::path folder = workDirectory();
        if (folder.parent_path() != expectedBase) return 1;
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        if (folder.filename().string().rfind("imsift-", 0) != 0) return 2;
        struct stat st {};
        // The mode must be exactly 0700: the owner alone may list, enter or change the folder.
        if (::stat(folder.c_str(), &st) != 0 || (st.st_mode & 0777) != 0700) return 3;
        removeWorkDirectory();
        return fs::exists(folder) ? 4 : 0;
    });
    EXPECT_EQ(exitCode(status), 0);
}

// Each row spoils one more base. 0777 and 0770 let others or the group replace entries, so those
// bases are passed over. 01777 is taken although all may write to it, since the sticky bit keeps
// others from renaming or removing what is not theirs; the last row drops that bit and ends in the
// system's real /tmp.
INSTANTIATE_TEST_SUITE_P(
    Bases, WorkFolderFallback,
    ::testing::Values(FallbackCase{"RuntimeFolder", 0700, 0700, 01777, Base::Runtime},
                      FallbackCase{"RuntimeWritableByOthers", 0777, 0700, 01777, Base::Cache},
                      FallbackCase{"CacheGroupWritable", 0777, 0770, 01777, Base::Tmpdir},
                      FallbackCase{"NoneButSystemTmp", 0, 0777, 0777, Base::SystemTmp}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets up a work folder with its work file in the runtime base, as a running instance has it.
void startInstance(const WorkBases& bases) {
    // Comes before anything that looks for a base, or the sweep and the new folder would go to the
    // bases of whoever runs the tests.
    bases.useInThisProcess();
    installCleanupOnSignals();
    // Creating the file also makes the work folder, which stays after this handle goes out of
    // scope.
    BinaryFile work = createInWorkDirectory("imsift.tmp");
    work.writeAt(1, std::vector<std::uint8_t>{'B', 'M'});
}

// The stream is a temporary, so the file is flushed and closed before the caller's next step.
void writeFile(const fs::path& path, const char* text) { std::ofstream(path) << text; }

// Runs a start-up (the sweep) of a fresh instance over the bases.
int startUp(const WorkBases& bases) {
    // This child asks for no work folder, so what the bases hold afterwards is just what the sweep
    // left.
    return exitCode(runInChild([&] {
        bases.useInThisProcess();
        installCleanupOnSignals();
        return 0;
    }));
}

TEST(WorkFolder, AKilledInstancesFolderIsSweptAndARunningOnesKept) {
    const WorkBases bases;
    // The folder is counted on the next line, so this relies on the child having run its body when
    // the constructor returns.
    PausedChild running([&] { startInstance(bases); });
    ASSERT_EQ(folderEntries(bases.runtime()).size(), 1u);
    // Noted while it is the only entry; once the second instance starts, nothing in the two
    // folders' contents would tell them apart.
    const std::string runningFolder = folderEntries(bases.runtime())[0];
    {
        PausedChild killed([&] { startInstance(bases); });
        ASSERT_EQ(folderEntries(bases.runtime()).size(), 2u);
        // SIGKILL cannot be caught, so no cleanup runs in the child.
        killed.endBy(SIGKILL);
    }
    ASSERT_EQ(folderEntries(bases.runtime()).size(), 2u) << "SIGKILL leaves the folder";

    EXPECT_EQ(startUp(bases), 0);
    // Both folders were set up alike, so only the life of their instance can decide which one
    // goes.
    EXPECT_EQ(folderEntries(bases.runtime()), std::vector<std::string>{runningFolder});
    EXPECT_EQ(folderEntries(bases.runtime() + "/" + runningFolder),
              (std::vector<std::string>{".imsift-work-folder", "imsift.tmp"}));

    // SIGTERM can be caught, and the handlers from installCleanupOnSignals remove the folder
    // before the process ends.
    running.endBy(SIGTERM);
    EXPECT_TRUE(folderEntries(bases.runtime()).empty());
}

// Pictures copied or dragged out are saved into shared folders inside the work folder: they go
// with it at a normal exit, and a killed instance's are swept with its folder.
TEST(WorkFolder, SharedFoldersGoWithTheWorkFolder) {
    const WorkBases bases;
    const int status = runInChild([&] {
        bases.useInThisProcess();
        const fs::path folder = workDirectory();
        for (const char* shared : {"shared-1", "shared-2"}) {
            fs::create_directory(folder / shared);
            writeFile(folder / shared / "tool.exe BMP01.bmp", "BM");
        }
        removeWorkDirectory();
        return fs::exists(folder) ? 1 : 0;
    });
    EXPECT_EQ(exitCode(status), 0);
    {
        PausedChild killed([&] {
            startInstance(bases);
            // A second call gives the folder startInstance already made, not a new one.
            fs::create_directory(fs::path(workDirectory()) / "shared-1");
            writeFile(fs::path(workDirectory()) / "shared-1" / "tool.exe BMP01.ico", "icon");
        });
        ASSERT_EQ(folderEntries(bases.runtime()).size(), 1u);
        killed.endBy(SIGKILL);
    }
    EXPECT_EQ(startUp(bases), 0);
    EXPECT_TRUE(folderEntries(bases.runtime()).empty());
}

TEST(WorkFolder, TheSweepLeavesEveryFolderOfTheUsersWhateverItLooksLike) {
    const WorkBases bases;
    const fs::path base = bases.runtime();
    // The user's own folders named, moded and aged like ours; none carries the marker alone.
    struct LookAlike {
        const char* name;
        std::vector<const char*> files;
    };
    // A folder may go only if it has the marker and nothing in it that the program would not put
    // there. The rows break this in different ways: no marker, or a marker beside a foreign file
    // such as notes.txt.
    const LookAlike lookAlikes[] = {
        {"imsift-output", {"sample BMP01.bmp", "sample BMP02.bmp"}},  // imsift-scan -o's own output
        {"imsift-photos", {"notes.txt"}},
        {"imsift-empty1", {}},
        {"imsift-tmpish", {"imsift.tmp"}},                        // our names, no marker
        {"imsift-marked", {".imsift-work-folder", "notes.txt"}},  // marker and a file of its own
        {".imsift-hidden", {".imsift-work-folder", "imsift.tmp", "x"}},
    };
    for (const LookAlike& folder : lookAlikes) {
        fs::create_directory(base / folder.name);
        for (const char* file : folder.files) writeFile(base / folder.name / file, "mine");
        ::chmod((base / folder.name).c_str(), 0700);
        // Old enough for a folder left half set up.
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
        // Set last, because creating a file inside would bring the folder's time back to now.
        fs::last_write_time(base / folder.name, old);
    }
    fs::create_directories(base / "imsift-subdir" / "inner");
    writeFile(base / "imsift-subdir" / ".imsift-work-folder", "");
    ::chmod((base / "imsift-subdir").c_str(), 0700);
    // Marked, with folders named like shared ones that are not: one holds a folder, one a link.
    fs::create_directories(base / "imsift-nested" / "shared-1" / "deeper");
    writeFile(base / "imsift-nested" / ".imsift-work-folder", "");
    ::chmod((base / "imsift-nested").c_str(), 0700);
    fs::create_directory(base / "imsift-linked");
    writeFile(base / "imsift-linked" / ".imsift-work-folder", "");
    // If the sweep followed this link, it would reach the marker inside imsift-subdir.
    fs::create_directory_symlink(base / "imsift-subdir", base / "imsift-linked" / "shared-1");
    ::chmod((base / "imsift-linked").c_str(), 0700);

    EXPECT_EQ(startUp(bases), 0);
    for (const LookAlike& folder : lookAlikes) {
        std::vector<std::string> expected(folder.files.begin(), folder.files.end());
        // folderEntries gives sorted names, so the expected ones are sorted too.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folderEntries((base / folder.name).string()), expected) << folder.name;
    }
    EXPECT_TRUE(fs::exists(base / "imsift-subdir" / "inner"));
    EXPECT_TRUE(fs::exists(base / "imsift-nested" / "shared-1" / "deeper"));
    EXPECT_TRUE(fs::exists(base / "imsift-linked" / "shared-1"));
    // The marker must be there as well: its loss would show a sweep that deleted before it had
    // looked at everything, or one that went through the link.
    EXPECT_TRUE(fs::exists(base / "imsift-subdir" / ".imsift-work-folder"));
}

TEST(WorkFolder, CleanupGoesThroughTheHeldFolderNotItsPath) {
    const WorkBases bases;
    const fs::path victim = fs::path(bases.root()) / "victim";
    fs::create_directory(victim);
    // Named like the work file, so that a deletion or creation by path would hit it.
    std::ofstream(victim / "imsift.tmp") << "not yours";
    std::ofstream(victim / "keep") << "not yours";
    const int status = runInChild([&] {
        bases.useInThisProcess();
        const fs::path folder = workDirectory();
        const fs::path moved = fs::path(bases.runtime()) / "moved";
        // Someone swaps the folder for a link to another folder.
        fs::rename(folder, moved);
        fs::create_directory_symlink(victim, folder);
        // The held folder has no such file yet, so this also needs a missing file to be passed
        // over without an error.
        deleteInWorkDirectory("imsift.tmp");
        createInWorkDirectory("imsift.tmp").close();
        if (!fs::exists(moved / "imsift.tmp")) return 1;
        removeWorkDirectory();
        // Only the file is looked for, since the folder no longer stands at the path it was made
        // under.
        if (fs::exists(moved / "imsift.tmp")) return 2;
        return 0;
    });
    EXPECT_EQ(exitCode(status), 0);
    EXPECT_EQ(folderEntries(victim.string()), (std::vector<std::string>{"imsift.tmp", "keep"}));
}

TEST(WorkFolder, TheWorkFileIsReadThroughTheHeldFolder) {
    const WorkBases bases;
    const fs::path victim = fs::path(bases.root()) / "victim";
    fs::create_directory(victim);
    std::ofstream(victim / "imsift.tmp") << "theirs";
    const int status = runInChild([&] {
        bases.useInThisProcess();
        BinaryFile work = createInWorkDirectory("imsift.tmp");
        // Positions count from 1: the bytes read back below start with this first one, with
        // nothing before it.
        work.writeAt(1, std::vector<std::uint8_t>{'o', 'u', 'r', 's'});
        work.close();
        const fs::path folder = workDirectory();
        fs::rename(folder, fs::path(bases.runtime()) / "moved");
        fs::create_directory_symlink(victim, folder);
        // Reading by path would now give "theirs" from the other folder.
        return readInWorkDirectory("imsift.tmp") == std::vector<std::uint8_t>{'o', 'u', 'r', 's'} ? 0 : 1;
    });
    EXPECT_EQ(exitCode(status), 0);
}

TEST(WorkFolder, NamesWithAFolderPartAreRefused) {
    // The empty name and ".." hold no slash, so a search for slashes alone would let them through.
    for (const char* name : {"", "../imsift.tmp", "a/b", ".."}) {
        EXPECT_THROW(createInWorkDirectory(name), FileError) << name;
        EXPECT_THROW(deleteInWorkDirectory(name), FileError) << name;
    }
}

}  // namespace
}  // namespace platform
