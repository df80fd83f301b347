// OutputFolder and NewFile over openat: O_TMPFILE files linked in through /proc/self/fd, or short
// random hidden names where that is not available, and syncfs for the one sync of a run.
#include "platform/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <utility>

#include "platform/cleanup_on_signals.h"
#include "platform/random_name.h"

namespace platform {
namespace {

// An OutputFolder owns a directory descriptor, and a NewFile borrows a pointer to that folder, so
// the folder object must stay alive and in place while the file uses it. NewFile::create gives
// either a nameless file or one under a short hidden name covered by a CleanupHold. The caller
// writes through file(), may call sync, and then linkAs or replace gives the real name. m_linked
// records that step, and discard, run by the destructor and by move assignment, removes a hidden
// name that never became a real one.
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as any program's new file is
constexpr mode_t kNewFolderMode = 0777;
constexpr int kNameAttempts = 100;

// For "/a/b" the search starts after the root slash, so "/a" is made first and then "/a/b". EEXIST
// also comes back for a plain file; when that is the last part, the O_DIRECTORY open that follows
// reports it.
void makeFolders(const std::string& path) {
    // Every prefix that ends before a slash, then the whole path.
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string prefix = at == std::string::npos ? path : path.substr(0, at);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), kNewFolderMode) != 0 && errno != EEXIST) {
            throw systemError(FileOp::Create, prefix, errno);
        }
        if (at == std::string::npos) return;
    }
}

constexpr const char* kShortNamePrefix = ".imsift-";
constexpr std::size_t kShortNameEnding = 8;

// 16 bytes, whatever the final name's length.
std::string shortRandomName() { return kShortNamePrefix + randomNameEnding(kShortNameEnding); }

// Linking an unnamed file needs /proc (linkat with AT_EMPTY_PATH needs a privilege we do not ask for).
bool canLinkUnnamedFiles() {
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

std::string procPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// renameat2 without replacing where the file system has it, else link and unlink.
int renameNoReplace(int dirFd, const std::string& from, const std::string& to) {
    // On failure the callers read errno, so each failing path returns straight after the system
    // call. linkat refuses an existing name as well, so the fallback does not overwrite either,
    // though the file briefly has both names.
    if (::renameat2(dirFd, from.c_str(), dirFd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::linkat(dirFd, from.c_str(), dirFd, to.c_str(), 0) != 0) return -1;
    ::unlinkat(dirFd, from.c_str(), 0);
    return 0;
}

std::atomic<TemporaryName> g_defaultName{TemporaryName::Unnamed};

// The descriptor of a new unnamed file in `folderFd`, or -1 when the file system has none.
int openTmpFile(int folderFd, int access, const std::string& shownPath) {
    // A default of Short wins here even when NewFile::create was asked for Unnamed explicitly; the
    // caller then takes the hidden-name path.
    if (g_defaultName.load() == TemporaryName::Short) return -1;
    const int fd = ::openat(folderFd, ".", O_TMPFILE | access | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) return fd;
    // Only a file system without unnamed files falls back; any other failure is the answer.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        throw systemError(FileOp::Create, shownPath, errno);
    return -1;
}

}  // namespace

void setDefaultTemporaryName(TemporaryName how) { g_defaultName = how; }

int openUnnamedFile(int folderFd, int access, const std::string& shownPath) {
    if (const int fd = openTmpFile(folderFd, access, shownPath); fd >= 0) return fd;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = shortRandomName();
        // Named only between these two calls, and no ending signal comes between them.
        const EndingSignalsDeferred deferred;
        // O_EXCL turns a name already in use into EEXIST, which just leads to another random name,
        // up to 100 attempts.
        const int fd =
            ::openat(folderFd, name.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::unlinkat(folderFd, name.c_str(), 0);
            return fd;
        }
        if (errno != EEXIST) throw systemError(FileOp::Create, shownPath, errno);
    }
    throw systemError(FileOp::Create, shownPath, EEXIST);
}

bool isShortTemporaryName(const std::string& name) {
    const std::string prefix = kShortNamePrefix;
    if (name.size() != prefix.size() + kShortNameEnding || !name.starts_with(prefix)) return false;
    // The cast matters because isalnum is undefined for negative char values, which bytes of
    // non-ASCII names can be.
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// m_fd starts at -1 from its initialiser, so the assignment finds nothing to close.
OutputFolder::OutputFolder(OutputFolder&& other) noexcept { *this = std::move(other); }

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

OutputFolder::~OutputFolder() {
    if (m_fd >= 0) ::close(m_fd);
}

OutputFolder OutputFolder::open(const std::string& path, CreateFolder create) {
    if (path.empty()) throw systemError(FileOp::Create, path, ENOENT);
    if (create == CreateFolder::IfMissing) makeFolders(path);
    OutputFolder folder;
    folder.m_fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.m_fd < 0) throw systemError(FileOp::Create, path, errno);
    folder.m_path = path;
    return folder;
}

void OutputFolder::syncAll() const {
    if (::syncfs(m_fd) != 0) throw systemError(FileOp::Write, m_path, errno);
    syncNames();
}

void OutputFolder::syncNames() const {
    // EINVAL means the descriptor does not support fsync, which is accepted here rather than
    // failing the run.
    if (::fsync(m_fd) != 0 && errno != EINVAL) throw systemError(FileOp::Write, m_path, errno);
}

std::size_t OutputFolder::nameLimit() const {
    const long limit = ::fpathconf(m_fd, _PC_NAME_MAX);
    // fpathconf gives -1 both for an error and for no fixed limit; either way NAME_MAX is used.
    return limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{NAME_MAX};
}

std::string OutputFolder::pathOf(const std::string& name) const {
    if (m_path.ends_with('/')) return m_path + name;
    return m_path + "/" + name;
}

NewFile::NewFile(NewFile&& other) noexcept { *this = std::move(other); }

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        discard();
        m_file = std::move(other.m_file);
        // A null folder makes discard on the moved-from object return at once, so it cannot remove
        // the name handed over here.
        m_folder = std::exchange(other.m_folder, nullptr);
        m_temporaryName = std::move(other.m_temporaryName);
        m_hold = std::move(other.m_hold);
        m_linked = std::exchange(other.m_linked, false);
        other.m_temporaryName.clear();
    }
    return *this;
}

NewFile::~NewFile() { discard(); }

void NewFile::discard() noexcept {
    if (m_folder == nullptr) return;
    try {
        m_file.close();
    } catch (const FileError&) {
        // Nothing of a dropped file is kept, so how it closed does not matter.
    }
    // An unnamed file vanishes when its descriptor closes; only a hidden name needs removing. The
    // hold is released after that, so an ending signal in between is still covered.
    if (!m_linked && !m_temporaryName.empty()) ::unlinkat(m_folder->descriptor(), m_temporaryName.c_str(), 0);
    m_hold.release();
    m_folder = nullptr;
    m_temporaryName.clear();
}

NewFile NewFile::create(const OutputFolder& folder, const std::string& shownPath) {
    return create(folder, shownPath, g_defaultName.load());
}

NewFile NewFile::create(const OutputFolder& folder, const std::string& shownPath, TemporaryName how) {
    NewFile made;
    // Without /proc an unnamed file could be filled but never linked, so it is not even started.
    if (how == TemporaryName::Unnamed && canLinkUnnamedFiles()) {
        if (const int fd = openTmpFile(folder.descriptor(), O_WRONLY, shownPath); fd >= 0) {
            made.m_file = BinaryFile::adoptForWriting(fd, shownPath);
            made.m_folder = &folder;
            return made;
        }
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = shortRandomName();
        // Lasts until the hold has registered the name, so no ending signal can strike while the
        // file exists but nothing would remove it.
        const EndingSignalsDeferred deferred;
        const int fd = ::openat(folder.descriptor(), name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
        if (fd >= 0) {
            made.m_hold = CleanupHold(folder.descriptor(), name, CleanupKind::File);
            if (!made.m_hold.held()) {
                // A name no ending could remove is not made at all.
                ::unlinkat(folder.descriptor(), name.c_str(), 0);
                ::close(fd);
                throw FileError(FileOp::Create, shownPath, "Too many files being written at once");
            }
            made.m_file = BinaryFile::adoptForWriting(fd, shownPath);
            made.m_folder = &folder;
            made.m_temporaryName = std::move(name);
            return made;
        }
        if (errno != EEXIST) throw systemError(FileOp::Create, shownPath, errno);
    }
    throw systemError(FileOp::Create, shownPath, EEXIST);
}

// Call this before linkAs or replace, which close the file when they succeed.
void NewFile::sync() {
    if (::fsync(m_file.descriptor()) != 0) throw systemError(FileOp::Write, m_file.path(), errno);
}

LinkResult NewFile::linkAs(const std::string& name) {
    const int dirFd = m_folder->descriptor();
    if (m_temporaryName.empty()) {
        const std::string proc = procPathOf(m_file.descriptor());
        // The /proc entry is a symbolic link to the open file; without AT_SYMLINK_FOLLOW the link
        // itself would be the source. After NameTaken the file is still open and unnamed.
        if (::linkat(AT_FDCWD, proc.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) return LinkResult::NameTaken;
            throw systemError(FileOp::Create, m_folder->pathOf(name), errno);
        }
        // With no temporary name here, discard has no name to remove, so a failed close must take
        // back the new name itself.
        m_linked = true;
        try {
            m_file.close();
        } catch (const FileError&) {
            // A file the system could not close whole must not stay as if complete.
            ::unlinkat(dirFd, name.c_str(), 0);
            throw;
        }
        return LinkResult::Linked;
    }
    // Closing comes before the rename, so a close that fails throws while the file has only its
    // hidden name, which discard then removes.
    m_file.close();
    if (renameNoReplace(dirFd, m_temporaryName, name) != 0) {
        // The hidden name and its hold are kept, so another name can be tried or discard can clean
        // up.
        if (errno == EEXIST) return LinkResult::NameTaken;
        throw systemError(FileOp::Create, m_folder->pathOf(name), errno);
    }
    m_linked = true;
    m_temporaryName.clear();
    m_hold.release();
    return LinkResult::Linked;
}

namespace {

// A file that replaces another takes its permission bits, and its owner and group where the
// process may give them, so that saving over a private file leaves it private. Set-id and
// sticky bits are not carried over to bytes their owner did not write.
void keepModeAndOwnerOf(int dirFd, const std::string& name, int fd) {
    struct stat old {};
    if (::fstatat(dirFd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(old.st_mode)) return;
    // The owner first: a change of owner may clear mode bits. Failing that, the group alone.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 0777);
}

}  // namespace

void NewFile::replace(const std::string& name) {
    const int dirFd = m_folder->descriptor();
    if (m_temporaryName.empty()) {
        // An unnamed file cannot be renamed over a name: give it a short one first.
        const std::string proc = procPathOf(m_file.descriptor());
        for (int attempt = 0; attempt < kNameAttempts && m_temporaryName.empty(); ++attempt) {
            std::string temporary = shortRandomName();
            const EndingSignalsDeferred deferred;
            if (::linkat(AT_FDCWD, proc.c_str(), dirFd, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                m_hold = CleanupHold(dirFd, temporary, CleanupKind::File);
                if (!m_hold.held()) {
                    ::unlinkat(dirFd, temporary.c_str(), 0);
                    throw FileError(FileOp::Create, m_folder->pathOf(name),
                                    "Too many files being written at once");
                }
                m_temporaryName = std::move(temporary);
            } else if (errno != EEXIST) {
                throw systemError(FileOp::Create, m_folder->pathOf(name), errno);
            }
        }
        if (m_temporaryName.empty()) throw systemError(FileOp::Create, m_folder->pathOf(name), EEXIST);
    }
    keepModeAndOwnerOf(dirFd, name, m_file.descriptor());
    m_file.close();
    if (::renameat(dirFd, m_temporaryName.c_str(), dirFd, name.c_str()) != 0) {
        throw systemError(FileOp::Create, m_folder->pathOf(name), errno);
    }
    m_linked = true;
    m_temporaryName.clear();
    m_hold.release();
}

}  // namespace platform
