// A source as a scan takes it: open for reading with its length known. Regular files and block
// devices are read in place; what has no length of its own (a pipe, standard input, a /proc file
// that says it is empty) is first read to its end into an unnamed file of the work folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/binary_file.h"

namespace platform {

struct SourceFile {
    BinaryFile file;
    std::int64_t length = 0;
};

// The name that stands for standard input.
inline constexpr const char* kStandardInputName = "-";

// Opens the source at `path`, or standard input for "-". Throws FileError (FileOp::Open for what
// cannot be opened or is no source: a folder, a terminal or other device; FileOp::Read when the
// copy cannot be read or kept, with the reason).
SourceFile openSource(const std::string& path);

// The same for `name` inside the open folder `folderFd`, never through a symbolic link: a link
// found where a file was listed is refused. `shownPath` is what errors name.
SourceFile openSourceIn(int folderFd, const std::string& name, const std::string& shownPath);

// The size of the open block device `fd` in bytes. Throws FileError naming `shownPath`.
std::int64_t blockDeviceSize(int fd, const std::string& shownPath);

}  // namespace platform
