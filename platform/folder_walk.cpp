// regularFilesUnder over openat and fdopendir, each folder opened relative to its parent with
// O_NOFOLLOW, so that a link swapped in during the walk is not followed either.
#include "platform/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

namespace platform {
namespace {

using FolderId = std::pair<dev_t, ino_t>;

std::string joined(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

class Walker {
  public:
    explicit Walker(std::vector<WalkEntry>& entries) : m_entries(entries) {}

    // Leaves the folder at `path` out, as if it had been walked already.
    void skip(const std::string& path) {
        struct stat st {};
        if (!path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            m_seen.insert({st.st_dev, st.st_ino});
        }
    }

    // Walks the open folder `fd` (taken over) shown as `path`.
    void walk(int fd, const std::string& path) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !m_seen.insert({st.st_dev, st.st_ino}).second) {
            ::close(fd);
            return;
        }
        DIR* dir = ::fdopendir(fd);
        if (dir == nullptr) {
            m_entries.push_back({path, systemError(FileOp::Open, path, errno)});
            ::close(fd);
            return;
        }
        std::vector<std::string> names;
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
            errno = 0;
        }
        if (errno != 0) m_entries.push_back({path, systemError(FileOp::Read, path, errno)});
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) visit(::dirfd(dir), joined(path, name), name);
        ::closedir(dir);
    }

  private:
    void visit(int parent, const std::string& path, const std::string& name) {
        struct stat st {};
        if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            m_entries.push_back({path, systemError(FileOp::Open, path, errno)});
        } else if (S_ISREG(st.st_mode)) {
            m_entries.push_back({path, std::nullopt});
        } else if (S_ISDIR(st.st_mode)) {
            const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                m_entries.push_back({path, systemError(FileOp::Open, path, errno)});
            } else {
                walk(fd, path);
            }
        }
    }

    std::vector<WalkEntry>& m_entries;
    std::set<FolderId> m_seen;
};

}  // namespace

std::vector<WalkEntry> regularFilesUnder(const std::string& root, const std::string& skipped) {
    std::vector<WalkEntry> entries;
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        entries.push_back({root, systemError(FileOp::Open, root, errno)});
        return entries;
    }
    Walker walker(entries);
    walker.skip(skipped);
    walker.walk(fd, root);
    return entries;
}

}  // namespace platform
