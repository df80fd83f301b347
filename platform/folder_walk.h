// The regular files under a folder, for scanning a whole tree: names in byte order within each
// folder, symbolic links and special files left out, so that no walk can loop.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_error.h"

namespace platform {

// A regular file found under the root, or a folder under it that could not be read.
struct WalkEntry {
    std::string path;
    std::optional<FileError> error;
};

// Every regular file below the folder `root`, depth first. A symbolic link met on the way is not
// followed (`root` itself may be one), and a folder reached twice through a bind mount is walked
// once. A folder that cannot be read gives an entry with its error and the walk goes on. The folder
// `skipped`, if given and found on the way, is left out with all it holds.
std::vector<WalkEntry> regularFilesUnder(const std::string& root, const std::string& skipped = {});

}  // namespace platform
