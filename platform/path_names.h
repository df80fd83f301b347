// The parts of a local path, by its last slash: the folder it lies in and its own name.
#pragma once

#include <string>

namespace platform {

// The folder part of `path`: "." for a bare name, "/" for a name in the root.
std::string folderOf(const std::string& path);

// The last part of `path`, after its last slash; the whole of a bare name.
std::string fileNameOf(const std::string& path);

}  // namespace platform
