// FolderWalk over openat and fdopendir, each folder and file opened relative to its parent's
// descriptor with O_NOFOLLOW, so that a link swapped in during the walk is not followed either.
#include "platform/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

// A root of "/" gives "/etc" rather than "//etc".
std::string joined(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

}  // namespace

WalkedFolder::~WalkedFolder() { ::close(m_fd); }

SourceFile openWalkedFile(const WalkEntry& entry) {
    // An error entry carries no folder, so its stored error must be thrown before the folder is
    // used.
    if (entry.error) throw *entry.error;
    return openSourceIn(entry.folder->descriptor(), entry.name, entry.path);
}

FolderWalk::FolderWalk(const std::string& root, const std::string& skipped, WalkOpening opening)
    : m_opening(opening) {
    struct stat st {};
    if (!skipped.empty() && ::stat(skipped.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        m_seen.insert({st.st_dev, st.st_ino});
    }
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        m_pending = WalkEntry{root, systemError(FileOp::Open, root, errno), nullptr, {}, 0};
        return;
    }
    m_path = root;
    m_pending = enter(fd);
}

FolderWalk::~FolderWalk() = default;

std::optional<WalkEntry> FolderWalk::enter(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !m_seen.insert({st.st_dev, st.st_ino}).second) {
        ::close(fd);
        return std::nullopt;
    }
    // Listed through a descriptor of its own, so that `fd` stays free for opening what is in it.
    const int listFd = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (dir == nullptr) {
        const int err = errno;
        if (listFd >= 0) ::close(listFd);
        ::close(fd);
        return WalkEntry{m_path, systemError(FileOp::Open, m_path, err), nullptr, {}, 0};
    }
    Frame frame{std::make_shared<const WalkedFolder>(fd), m_path.size(), st.st_dev, st.st_ino, {}, 0};
    std::optional<WalkEntry> failure;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat entrySt {};
            if (::fstatat(fd, name.c_str(), &entrySt, AT_SYMLINK_NOFOLLOW) == 0) {
                type = S_ISREG(entrySt.st_mode) ? DT_REG : S_ISDIR(entrySt.st_mode) ? DT_DIR : DT_LNK;
            }
        }
        const Kind kind = type == DT_REG ? Kind::File : type == DT_DIR ? Kind::Folder : Kind::Other;
        if (kind != Kind::Other) frame.names.push_back({name, kind});
        errno = 0;
    }
    if (errno != 0) failure = WalkEntry{m_path, systemError(FileOp::Read, m_path, errno), nullptr, {}, 0};
    ::closedir(dir);
    std::sort(frame.names.begin(), frame.names.end(),
              [](const Listed& a, const Listed& b) { return a.name < b.name; });
    m_stack.push_back(std::move(frame));
    // The folder kOpenFolders above this one lets its descriptor go: the walk comes back to it
    // only after this one is done. The root's stays, for opening any of them again by name.
    if (m_stack.size() > kOpenFolders + 1) m_stack[m_stack.size() - kOpenFolders - 1].folder.reset();
    return failure;
}

bool FolderWalk::reopenTop(int below) {
    Frame& top = m_stack.back();
    const auto same = [&top](int fd) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && st.st_dev == top.device && st.st_ino == top.inode;
    };
    // ".." is never a link; the folder found there must be the one left, not one moved in its place.
    int fd = below < 0 ? -1 : ::openat(below, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && !same(fd)) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        // The folder below was moved out of it: down from the nearest folder still open, by the
        // names the walk took, never through a link, to the very folder it left.
        std::size_t open = m_stack.size() - 1;
        while (open > 0 && !m_stack[open].folder) --open;
        if (!m_stack[open].folder) return false;
        fd = ::fcntl(m_stack[open].folder->descriptor(), F_DUPFD_CLOEXEC, 0);
        for (std::size_t k = open + 1; k < m_stack.size() && fd >= 0; ++k) {
            const std::size_t parent = m_stack[k - 1].pathLength;
            const std::size_t start = parent > 0 && m_path[parent - 1] == '/' ? parent : parent + 1;
            const std::string name = m_path.substr(start, m_stack[k].pathLength - start);
            const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        if (fd < 0) return false;
        if (!same(fd)) {
            ::close(fd);
            return false;
        }
    }
    top.folder = std::make_shared<const WalkedFolder>(fd);
    return true;
}

std::optional<WalkEntry> FolderWalk::next() {
    if (m_pending) return std::exchange(m_pending, std::nullopt);
    while (!m_stack.empty()) {
        Frame& frame = m_stack.back();
        if (frame.next == frame.names.size()) {
            const std::shared_ptr<const WalkedFolder> done = std::move(frame.folder);
            m_stack.pop_back();
            if (m_stack.empty()) break;
            m_path.resize(m_stack.back().pathLength);
            if (!m_stack.back().folder && !reopenTop(done ? done->descriptor() : -1)) {
                // Moved away during the walk: what is left of it cannot be reached as it was.
                m_stack.back().names.clear();
                return WalkEntry{m_path,
                                 FileError(FileOp::Open, m_path, "Moved during the walk; not followed"),
                                 nullptr,
                                 {},
                                 0};
            }
            continue;
        }
        const Listed listed = std::move(frame.names[frame.next++]);
        const std::string path = joined(m_path, listed.name);
        const std::shared_ptr<const WalkedFolder> folder = frame.folder;
        const int parent = folder->descriptor();
        if (listed.kind == Kind::Folder) {
            const int fd =
                ::openat(parent, listed.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                // A folder that became a link or a file since it was listed is left out, as one would be.
                if (errno == ELOOP || errno == ENOTDIR || errno == ENOENT) continue;
                return WalkEntry{path, systemError(FileOp::Open, path, errno), nullptr, {}, 0};
            }
            const std::size_t depth = m_stack.size();
            const std::size_t length = m_path.size();
            m_path = path;
            std::optional<WalkEntry> failure = enter(fd);
            // A folder not entered (walked already, or unreadable) leaves the path as it was.
            if (m_stack.size() == depth) m_path.resize(length);
            if (failure) return failure;
            continue;
        }
        if (m_opening == WalkOpening::SizesOnly) {
            struct stat st {};
            if (::fstatat(parent, listed.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(st.st_mode)) {
                continue;
            }
            return WalkEntry{path, std::nullopt, nullptr, {}, static_cast<std::int64_t>(st.st_size)};
        }
        return WalkEntry{path, std::nullopt, folder, listed.name, 0};
    }
    return std::nullopt;
}

// Folders that could not be read are in the result too, with `error` set and size 0, so check
// `error` before using an entry as a file.
std::vector<WalkEntry> regularFilesUnder(const std::string& root, const std::string& skipped) {
    std::vector<WalkEntry> entries;
    FolderWalk walk(root, skipped, WalkOpening::SizesOnly);
    while (std::optional<WalkEntry> entry = walk.next()) entries.push_back(std::move(*entry));
    return entries;
}

}  // namespace platform
