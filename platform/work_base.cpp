// workBaseCandidates and openWorkBase: the checks are made with fstat() on the descriptor that
// is kept, so the folder cannot be swapped between the check and its use.
#include "platform/work_base.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

// Lists candidate folders from the environment, with /tmp last, and opens one after checking its
// owner, its mode and our access. Callers try the list in order and take an exception from
// openWorkBase() as a refusal of that candidate only. The returned descriptor is the caller's to
// close; a refused one is closed before the throw.
std::string absoluteSetting(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string{};
}

std::string cacheFolder() {
    if (std::string cache = absoluteSetting("XDG_CACHE_HOME"); !cache.empty()) return cache;
    if (std::string home = absoluteSetting("HOME"); !home.empty()) return home + "/.cache";
    return {};
}

}  // namespace

std::vector<WorkBaseCandidate> workBaseCandidates() {
    std::vector<WorkBaseCandidate> candidates;
    auto add = [&](std::string path, BaseSharing sharing) {
        if (!path.empty()) candidates.push_back({std::move(path), sharing});
    };
    add(absoluteSetting("XDG_RUNTIME_DIR"), BaseSharing::OwnerOnly);
    add(cacheFolder(), BaseSharing::OwnerOnly);
    add(absoluteSetting("TMPDIR"), BaseSharing::StickyShared);
    add("/tmp", BaseSharing::StickyShared);
    return candidates;
}

int openWorkBase(const WorkBaseCandidate& candidate, MissingFolder missing) {
    const std::string& path = candidate.path;
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && missing == MissingFolder::Make &&
        candidate.sharing == BaseSharing::OwnerOnly) {
        // The cache folder need not exist yet; made private, as the user's own folders are.
        ::mkdir(path.c_str(), 0700);
        // The result of mkdir() is not needed: a folder another process made first opens too, and
        // a missing parent makes this open fail again.
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0) throw systemError(FileOp::Create, path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw systemError(FileOp::Create, path, err);
    }
    const bool ours = st.st_uid == ::geteuid();
    const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    const bool sticky = (st.st_mode & S_ISVTX) != 0;
    const char* refusal = nullptr;
    if (othersWrite) {
        // A /tmp of root's with mode 01777 passes for StickyShared but not for OwnerOnly; a folder
        // of ours with mode 0775 fails for both, as it lacks the sticky bit.
        const bool stickyAllowed =
            candidate.sharing == BaseSharing::StickyShared && sticky && (ours || st.st_uid == 0);
        if (!stickyAllowed) refusal = "Folder is writable by others";
    } else if (!ours) {
        // A folder of root's with mode 0755 ends here for any other user, even as StickyShared.
        refusal = "Folder belongs to another user";
    }
    // Asks for the effective user, as the owner test does, whether entries can be made in the open
    // folder.
    if (refusal == nullptr && ::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        const int err = errno;
        ::close(fd);
        throw systemError(FileOp::Create, path, err);
    }
    if (refusal != nullptr) {
        ::close(fd);
        throw FileError(FileOp::Create, path, refusal);
    }
    return fd;
}

}  // namespace platform
