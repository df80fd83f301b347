// workDirectory: the base and the folder are held as descriptors from the moment they are
// checked, so a base swapped for a link afterwards changes nothing we touch.
#include "platform/work_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/cleanup_on_signals.h"
#include "platform/cleanup_registry.h"
#include "platform/new_file.h"
#include "platform/random_name.h"
#include "platform/stale_work_folders.h"
#include "platform/work_base.h"

namespace platform {
namespace {

struct WorkFolder {
    int baseFd = -1;
    int fd = -1;
    std::string name;
    std::string path;
    CleanupHold folderHold;
    CleanupHold markerHold;
    std::map<std::string, CleanupHold> fileHolds;
};

std::mutex g_mutex;
WorkFolder g_folder;
bool g_tried = false;

// Makes a locked private folder in the open base; returns false when the base refuses it.
bool makeFolderIn(int baseFd, const std::string& basePath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = kWorkFolderPrefix + randomNameEnding(kWorkFolderEndingLength);
        const std::string settingUp = "." + name;
        // From making the folder until it is held, an ending signal waits, so none leaves it behind.
        const EndingSignalsDeferred deferred;
        if (::mkdirat(baseFd, settingUp.c_str(), 0700) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const int fd = ::openat(baseFd, settingUp.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        const bool sound = fd >= 0 && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
                           (st.st_mode & 077) == 0 && lockWorkFolder(fd) && markWorkFolder(fd);
        // Renamed only once locked, so a sweeper never takes a folder being set up for a dead one.
        bool renamed =
            sound && ::renameat2(baseFd, settingUp.c_str(), baseFd, name.c_str(), RENAME_NOREPLACE) == 0;
        if (sound && !renamed && errno == EINVAL) {
            // A file system without RENAME_NOREPLACE; the random name makes a clash unlikely enough.
            renamed = ::renameat(baseFd, settingUp.c_str(), baseFd, name.c_str()) == 0;
        }
        if (!renamed) {
            const int err = errno;
            if (fd >= 0) {
                ::unlinkat(fd, kWorkFolderMarker, 0);
                ::close(fd);
            }
            ::unlinkat(baseFd, settingUp.c_str(), AT_REMOVEDIR);
            if (sound && err == EEXIST) continue;
            return false;
        }
        g_folder.baseFd = baseFd;
        g_folder.fd = fd;
        g_folder.name = name;
        g_folder.path = basePath + "/" + name;
        g_folder.folderHold = CleanupHold(baseFd, name, CleanupKind::Folder);
        // A file, so an ending signal removes it before the folder it would keep from going.
        g_folder.markerHold = CleanupHold(fd, kWorkFolderMarker, CleanupKind::File);
        return true;
    }
    return false;
}

void makeFolder() {
    for (const WorkBaseCandidate& candidate : workBaseCandidates()) {
        int baseFd = -1;
        try {
            baseFd = openWorkBase(candidate, MissingFolder::Make);
        } catch (const FileError&) {
            continue;
        }
        sweepStaleWorkFolders(baseFd);
        if (makeFolderIn(baseFd, candidate.path)) return;
        ::close(baseFd);
    }
}

// Called with g_mutex held: lets go of the folder without touching anything by its name.
void forgetLocked() {
    g_tried = false;
    if (g_folder.fd < 0) return;
    g_folder.fileHolds.clear();
    g_folder.folderHold.release();
    g_folder.markerHold.release();
    ::close(g_folder.fd);
    ::close(g_folder.baseFd);
    g_folder = WorkFolder{};
}

// Called with g_mutex held: the cleaning up that a normal exit does.
void removeLocked() {
    if (g_folder.fd >= 0) {
        // By the held descriptors: whatever the path now leads to, only our own folder is emptied.
        removeFilesIn(g_folder.fd);
        ::unlinkat(g_folder.baseFd, g_folder.name.c_str(), AT_REMOVEDIR);
    }
    forgetLocked();
}

void removeAtExit() {
    std::unique_lock lock(g_mutex, std::try_to_lock);
    if (lock.owns_lock()) {
        removeLocked();
    } else {
        // Another thread is inside the folder's calls as the program exits; waiting could hang the
        // exit, so only what is held is removed, as a signal would.
        removeHeldEntries();
    }
}

// Whether the held folder has been removed from under us (its last name gone).
bool folderRemoved() {
    struct stat st {};
    return g_folder.fd >= 0 && ::fstat(g_folder.fd, &st) == 0 && st.st_nlink == 0;
}

// Called with g_mutex held: makes the folder when it is not there yet, or again when someone
// removed it, so that a running window's next search has a folder to write in.
int folderFd() {
    // Its name may have been taken by now: nothing is removed by it.
    if (folderRemoved()) forgetLocked();
    if (!g_tried) {
        g_tried = true;
        makeFolder();
        static const bool registered = std::atexit(removeAtExit) == 0;
        (void)registered;
    }
    return g_folder.fd;
}

void checkName(const std::string& name, FileOp op) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        throw FileError(op, name, "Not a plain file name");
}

}  // namespace

std::string workDirectory() {
    std::lock_guard lock(g_mutex);
    folderFd();
    return g_folder.path;
}

BinaryFile createInWorkDirectory(const std::string& name) {
    checkName(name, FileOp::Create);
    std::lock_guard lock(g_mutex);
    const int fd = folderFd();
    if (fd < 0) throw FileError(FileOp::Create, name, "No private folder for the work file");
    const EndingSignalsDeferred deferred;
    BinaryFile file = BinaryFile::createForWritingIn(fd, name, g_folder.path + "/" + name);
    g_folder.fileHolds[name] = CleanupHold(fd, name, CleanupKind::File);
    return file;
}

BinaryFile unnamedFileInWorkDirectory(const std::string& shownPath) {
    std::lock_guard lock(g_mutex);
    const int folder = folderFd();
    if (folder < 0) throw FileError(FileOp::Create, shownPath, "No private folder for the work file");
    const int fd = openUnnamedFile(folder, O_RDWR, shownPath);
    return BinaryFile::adoptForReading(fd, shownPath);
}

std::vector<std::uint8_t> readInWorkDirectory(const std::string& name) {
    checkName(name, FileOp::Open);
    std::lock_guard lock(g_mutex);
    const std::string shown = g_folder.path + "/" + name;
    if (g_folder.fd < 0) throw FileError(FileOp::Open, name, "No private folder for the work file");
    const int fd = ::openat(g_folder.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) throw systemError(FileOp::Open, shown, errno);
    BinaryFile file = BinaryFile::adoptForReading(fd, shown);
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> buffer(1 << 16);
    for (Position pos = 1;;) {
        const std::size_t got = file.readDirect(pos, buffer);
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
        pos += static_cast<Position>(got);
    }
    return bytes;
}

void deleteInWorkDirectory(const std::string& name) {
    checkName(name, FileOp::Delete);
    std::lock_guard lock(g_mutex);
    const int fd = folderFd();
    if (fd < 0) return;
    if (::unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT)
        throw systemError(FileOp::Delete, g_folder.path + "/" + name, errno);
    g_folder.fileHolds.erase(name);
}

void removeWorkDirectory() {
    std::lock_guard lock(g_mutex);
    removeLocked();
}

}  // namespace platform
