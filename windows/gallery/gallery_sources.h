// The files one gallery searches when it is given several files or folders: each file named, and every
// regular file under each folder named, walked as imsift-scan -r walks it (names in byte order within
// each folder, depth first; symbolic links and special files left out), in the order given. The walk
// streams: a folder is read when the walk reaches it, and each file is opened as it is handed on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/binary_file.h"
#include "platform/file_error.h"
#include "platform/folder_walk.h"

namespace gallery {

// A source the walk reached: open with its length, or what kept it from being opened (a folder that
// could not be read is one too).
struct WalkedSource {
    std::string path;
    platform::BinaryFile file;
    std::int64_t length = 0;
    std::optional<platform::FileError> error;
};

class SourceWalk {
  public:
    explicit SourceWalk(std::vector<std::string> operands);
    ~SourceWalk();
    SourceWalk(const SourceWalk&) = delete;
    SourceWalk& operator=(const SourceWalk&) = delete;

    // The next source, opened; nothing once every operand is done.
    std::optional<WalkedSource> next();

  private:
    std::vector<std::string> m_operands;
    std::size_t m_next = 0;
    std::unique_ptr<platform::FolderWalk> m_walk;
};

// The bytes the walk will search, for the progress bar: file sizes only, nothing opened or held.
std::int64_t walkedBytes(const std::vector<std::string>& operands);

}  // namespace gallery
