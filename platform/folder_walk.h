// The regular files under a folder, for scanning a whole tree: names in byte order within each
// folder, symbolic links and special files left out, so that no walk can loop. The walk streams:
// a folder is read when the walk reaches it, and each file is opened as it is handed on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_error.h"
#include "platform/source_file.h"

namespace platform {

// A walked folder's descriptor, shared by the walk and the files found in it, so that each file
// can be opened relative to it after the walk has gone on; closed when the last one lets go.
class WalkedFolder {
  public:
    explicit WalkedFolder(int fd) : m_fd(fd) {}
    ~WalkedFolder();
    WalkedFolder(const WalkedFolder&) = delete;
    WalkedFolder& operator=(const WalkedFolder&) = delete;
    int descriptor() const { return m_fd; }

  private:
    int m_fd;
};

// A regular file found under the root, or a folder under it that could not be read.
struct WalkEntry {
    std::string path;
    std::optional<FileError> error;
    std::shared_ptr<const WalkedFolder> folder;  // where the file is, for opening it
    std::string name;                            // its name there
    std::int64_t size = 0;                       // its size, when the walk takes sizes
};

enum class WalkOpening { Files, SizesOnly };

// Opens the file of `entry` relative to its folder's descriptor, never through a symbolic link:
// a link found where a file was listed is refused. Throws FileError.
SourceFile openWalkedFile(const WalkEntry& entry);

class FolderWalk {
  public:
    // Walks the folder `root` (which may itself be a symbolic link), leaving out the folder
    // `skipped` if given and found on the way, with all it holds. With WalkOpening::Files each
    // file is handed on with its folder, for openWalkedFile; with SizesOnly, with its size.
    FolderWalk(const std::string& root, const std::string& skipped, WalkOpening opening);
    ~FolderWalk();
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    // The next regular file depth first, or a folder that could not be read (the walk goes on);
    // nothing once the walk is done. A folder reached twice through a bind mount is walked once.
    std::optional<WalkEntry> next();

    // Folders the walk keeps open at once, whatever the depth (the files it has handed on keep
    // their own folder open until they are opened); a folder closed on the way down is opened
    // again from the one below it on the way back up, and checked to be the same folder.
    static constexpr std::size_t kOpenFolders = 8;

  private:
    enum class Kind { File, Folder, Other };
    struct Listed {
        std::string name;
        Kind kind;
    };
    struct Frame {
        std::shared_ptr<const WalkedFolder> folder;  // none while closed for the deeper ones
        std::size_t pathLength;                      // its path is m_path's first pathLength bytes
        dev_t device;
        ino_t inode;
        std::vector<Listed> names;
        std::size_t next = 0;
    };

    // Takes over the open folder `fd` whose path is m_path; returns an error entry if it cannot be read.
    std::optional<WalkEntry> enter(int fd);
    // Opens the top frame's folder again after the walk came back up to it from `below`, the
    // folder it held; false when that is no longer the same folder.
    bool reopenTop(int below);

    WalkOpening m_opening;
    std::vector<Frame> m_stack;
    std::string m_path;  // the top frame's path; the frames below it hold their lengths
    std::set<std::pair<dev_t, ino_t>> m_seen;
    std::optional<WalkEntry> m_pending;
};

// Every regular file below `root` with its size, depth first, as FolderWalk finds them.
std::vector<WalkEntry> regularFilesUnder(const std::string& root, const std::string& skipped = {});

}  // namespace platform
