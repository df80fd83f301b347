// proposedSaveName.
#include "engine/save_name.h"

#include "platform/text_format.h"

namespace engine {

// Keeps the source's own extension, so "a.dat" with count 3 gives "a.dat BMP03.bmp".
std::string proposedSaveName(const std::string& sourcePath, std::int64_t saveCount) {
    return sourcePath + " BMP" + platform::formatNumber(saveCount, "00") + ".bmp";
}

}  // namespace engine
