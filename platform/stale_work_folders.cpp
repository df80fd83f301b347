// The lock is flock() on the folder's own descriptor, held by the instance until it ends; the
// kernel frees it whatever way the instance ends, so a free lock means nobody uses the folder.
#include "platform/stale_work_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/new_file.h"
#include "platform/work_base.h"

namespace platform {
namespace {

// A folder still under its setting-up name this long was left by an instance that died in the
// moment between making and locking it.
constexpr std::time_t kSettingUpGraceSeconds = 3600;

std::vector<std::string> entryNames(int folderFd) {
    std::vector<std::string> names;
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return names;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

bool isPlainFileOfOurs(int folderFd, const std::string& name) {
    struct stat st {};
    return ::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

// The shared folder `name` in the open folder, opened, when it is a folder of ours (not a link).
int openSharedFolder(int folderFd, const std::string& name) {
    if (!isSharedFolderName(name)) return -1;
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid()) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

bool isSharedFolderOfOurFiles(int folderFd, const std::string& name) {
    const int fd = openSharedFolder(folderFd, name);
    if (fd < 0) return false;
    bool plain = true;
    for (const std::string& entry : entryNames(fd)) plain = plain && isPlainFileOfOurs(fd, entry);
    ::close(fd);
    return plain;
}

// Empties the shared folder `name` of its plain files and removes it; false when something stays.
bool removeSharedFolder(int folderFd, const std::string& name) {
    const int fd = openSharedFolder(folderFd, name);
    if (fd < 0) return false;
    bool empty = true;
    for (const std::string& entry : entryNames(fd)) empty = ::unlinkat(fd, entry.c_str(), 0) == 0 && empty;
    ::close(fd);
    return empty && ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) == 0;
}

// Removes the entry `name` of a work folder: a plain file, or a shared folder and its files.
bool removeEntry(int folderFd, const std::string& name) {
    if (::unlinkat(folderFd, name.c_str(), 0) == 0) return true;
    return (errno == EISDIR || errno == EPERM) && removeSharedFolder(folderFd, name);
}

// Whether the open folder holds our marker and nothing but plain files of our own names and
// shared folders of plain files: the only folders the sweep may empty, whatever they are called.
bool holdsOnlyOurFiles(int folderFd, const std::vector<std::string>& names) {
    bool marked = false;
    for (const std::string& name : names) {
        const bool ours = (isOwnEntryName(name) && isPlainFileOfOurs(folderFd, name)) ||
                          isSharedFolderOfOurFiles(folderFd, name);
        if (!ours) return false;
        marked = marked || name == kWorkFolderMarker;
    }
    return marked;
}

void removeIfStale(int baseFd, const std::string& name, bool settingUp) {
    const int fd = ::openat(baseFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    const bool ours = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
    const bool oldEnough = !settingUp || std::time(nullptr) - st.st_mtime > kSettingUpGraceSeconds;
    // Holding the lock while looking and removing keeps a second sweeper off the same folder, and
    // a running instance's folder is never taken.
    if (ours && oldEnough && lockWorkFolder(fd)) {
        std::vector<std::string> names = entryNames(fd);
        if (holdsOnlyOurFiles(fd, names)) {
            // The marker goes last, so a sweep cut short leaves a folder the next one still knows.
            std::stable_partition(names.begin(), names.end(),
                                  [](const std::string& entry) { return entry != kWorkFolderMarker; });
            bool empty = true;
            for (const std::string& entry : names) empty = removeEntry(fd, entry) && empty;
            if (empty) ::unlinkat(baseFd, name.c_str(), AT_REMOVEDIR);
        }
    }
    ::close(fd);
}

}  // namespace

bool isWorkFolderName(const std::string& name) {
    const std::string prefix = kWorkFolderPrefix;
    if (name.size() != prefix.size() + kWorkFolderEndingLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

bool isSharedFolderName(const std::string& name) {
    const std::string prefix = kSharedFolderPrefix;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool isSettingUpName(const std::string& name) {
    return name.size() > 1 && name[0] == '.' && isWorkFolderName(name.substr(1));
}

bool isOwnEntryName(const std::string& name) {
    if (name == kWorkFolderMarker || name == kWorkFileName) return true;
    return isShortTemporaryName(name);
}

bool markWorkFolder(int folderFd) {
    const int fd =
        ::openat(folderFd, kWorkFolderMarker, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    return ::close(fd) == 0;
}

bool lockWorkFolder(int folderFd) { return ::flock(folderFd, LOCK_EX | LOCK_NB) == 0; }

bool removeFilesIn(int folderFd) {
    bool empty = true;
    for (const std::string& name : entryNames(folderFd)) {
        // A work folder holds files and our shared folders; anything else is not ours to judge.
        if (!removeEntry(folderFd, name)) empty = false;
    }
    return empty;
}

void sweepStaleWorkFolders(int baseFd) {
    for (const std::string& name : entryNames(baseFd)) {
        if (isWorkFolderName(name)) {
            removeIfStale(baseFd, name, false);
        } else if (isSettingUpName(name)) {
            removeIfStale(baseFd, name, true);
        }
    }
}

void sweepStaleWorkFolders() {
    for (const WorkBaseCandidate& candidate : workBaseCandidates()) {
        try {
            const int fd = openWorkBase(candidate, MissingFolder::Leave);
            sweepStaleWorkFolders(fd);
            ::close(fd);
        } catch (const FileError&) {
            // A folder we may not use is not ours to clean either.
        }
    }
}

}  // namespace platform
