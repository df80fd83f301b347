// The name proposed for a kept image: the source's path, " BMP", the running number with at
// least two digits, ".bmp". The viewer's Save and the batch front end both use it.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// `sourcePath` + " BMP" + `saveCount` formatted "00" + ".bmp"; the source's extension stays.
std::string proposedSaveName(const std::string& sourcePath, std::int64_t saveCount);

}  // namespace engine
