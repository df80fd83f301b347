// The name proposed for a kept image: the source's path, " BMP", the running number with at
// least two digits, and the ending of the image's kind (".bmp" for a bitmap). The viewer's Save,
// the gallery and the batch front end all use it.
#pragma once

#include <cstdint>
#include <string>

namespace frontend {

// `sourcePath` + " BMP" + `saveCount` formatted "00" + `ending`; the source's extension stays.
std::string proposedSaveName(const std::string& sourcePath, std::int64_t saveCount,
                             const char* ending = ".bmp");

}  // namespace frontend
