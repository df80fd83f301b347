// A base folder is used only when no other user can rename or replace what is made in it.
#include "platform/work_base.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using testsupport::TempFolder;

// Checks which folders are accepted as a base for the work folder. openWorkBase takes a candidate,
// a path with the kind of sharing allowed there, and either returns an open descriptor that the
// caller must close or throws a FileError. The table of cases covers the mode bits, and the tests
// after it cover the owner, a missing folder and the order in which workBaseCandidates lists the
// places to try.
struct BaseCase {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    mode_t mode;
    // OwnerOnly refuses write permission for group or others outright; StickyShared lets it pass
    // if the sticky bit is set.
    BaseSharing sharing;
    bool accepted;
};

class WorkBaseModes : public ::testing::TestWithParam<BaseCase> {};

TEST_P(WorkBaseModes, AcceptsOnlyFoldersOthersCannotChange) {
    const BaseCase& c = GetParam();
    TempFolder dir;
    // Set by chmod because, unlike the mode given to mkdir, it is not cut down by the umask.
    ASSERT_EQ(::chmod(dir.path().c_str(), c.mode), 0);
    const WorkBaseCandidate candidate{dir.path().string(), c.sharing};
    if (c.accepted) {
        const int fd = openWorkBase(candidate, MissingFolder::Leave);
        EXPECT_GE(fd, 0);
        ::close(fd);
    } else {
        try {
            ::close(openWorkBase(candidate, MissingFolder::Leave));
            ADD_FAILURE() << "accepted";
        } catch (const FileError& error) {
            EXPECT_EQ(error.reason(), "Folder is writable by others");
            EXPECT_EQ(error.path(), candidate.path);
        }
    }
}

// The deciding bits are 0022, write for group and others. 0755 has neither and passes; 0770 has
// the group's and fails. 01770 has it too but passes as StickyShared, because in a sticky folder a
// user can't rename or remove entries that belong to someone else. 0777 without the sticky bit
// fails under both kinds.
INSTANTIATE_TEST_SUITE_P(
    Modes, WorkBaseModes,
    ::testing::Values(BaseCase{"Private", 0700, BaseSharing::OwnerOnly, true},
                      BaseCase{"ReadableByAll", 0755, BaseSharing::OwnerOnly, true},
                      BaseCase{"GroupWritable", 0770, BaseSharing::OwnerOnly, false},
                      BaseCase{"WorldWritable", 0777, BaseSharing::OwnerOnly, false},
                      // A runtime or cache folder set up like /tmp breaks their convention.
                      BaseCase{"StickyWhereOwnerOnly", 01777, BaseSharing::OwnerOnly, false},
                      BaseCase{"StickyTemporary", 01777, BaseSharing::StickyShared, true},
                      BaseCase{"StickyGroupTemporary", 01770, BaseSharing::StickyShared, true},
                      BaseCase{"WorldWritableTemporary", 0777, BaseSharing::StickyShared, false},
                      BaseCase{"PrivateTemporary", 0700, BaseSharing::StickyShared, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkBase, RefusesAFolderOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    // A folder of one's own with mode 0700 passes under both kinds of sharing, and 01777 passes as
    // StickyShared, so in those cases the owner alone is the reason for the refusal.
    for (const mode_t mode : {0700, 01777}) {
        TempFolder dir;
        ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(dir.path().c_str(), mode), 0);
        for (const BaseSharing sharing : {BaseSharing::OwnerOnly, BaseSharing::StickyShared}) {
            // The close runs only if the folder is wrongly accepted, so that the descriptor is not
            // leaked.
            EXPECT_THROW(::close(openWorkBase({dir.path().string(), sharing}, MissingFolder::Leave)),
                         FileError)
                << std::oct << mode;
        }
    }
}

TEST(WorkBase, MakesAMissingCacheFolderPrivate) {
    TempFolder dir;
    const std::string cache = (dir.path() / "cache").string();
    // With Leave a missing folder is an error; only Make creates it.
    EXPECT_THROW(openWorkBase({cache, BaseSharing::OwnerOnly}, MissingFolder::Leave), FileError);
    ::close(openWorkBase({cache, BaseSharing::OwnerOnly}, MissingFolder::Make));
    struct stat st {};
    ASSERT_EQ(::stat(cache.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries. What is left must give group
    // and others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(WorkBase, CandidatesComeInTheirOrderAndOnlyAbsolute) {
    // Run in a child so that the changed environment does not reach the other tests.
    const int status = testsupport::runInChild([] {
        testsupport::setEnvironment("XDG_RUNTIME_DIR", "/run/user/x");
        // A relative path is not used, so the cache folder is taken from HOME instead, as
        // /home/x/.cache.
        testsupport::setEnvironment("XDG_CACHE_HOME", "relative/cache");
        testsupport::setEnvironment("HOME", "/home/x");
        testsupport::setEnvironment("TMPDIR", "/var/tmp/x");
        const std::vector<WorkBaseCandidate> got = workBaseCandidates();
        // Candidates are only listed here, not opened, so these folders need not exist. /tmp comes
        // last, without a variable naming it.
        const std::vector<std::pair<std::string, BaseSharing>> want = {
            {"/run/user/x", BaseSharing::OwnerOnly},
            {"/home/x/.cache", BaseSharing::OwnerOnly},
            {"/var/tmp/x", BaseSharing::StickyShared},
            {"/tmp", BaseSharing::StickyShared}};
        if (got.size() != want.size()) return 1;
        for (std::size_t i = 0; i < want.size(); ++i) {
            // The exit code tells the first wrong place: 2 for the runtime folder, 3 for the
            // cache, and so on; 1 means a wrong count.
            if (got[i].path != want[i].first || got[i].sharing != want[i].second)
                return 2 + static_cast<int>(i);
        }
        return 0;
    });
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace platform
