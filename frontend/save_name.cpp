// proposedSaveName.
#include "frontend/save_name.h"

#include "platform/text_format.h"

namespace frontend {

// Joins the parts with no length limit: "a.bin", 3 and ".bmp" give "a.bin BMP03.bmp".
std::string proposedSaveName(const std::string& sourcePath, std::int64_t saveCount, const char* ending) {
    return sourcePath + " BMP" + platform::formatNumber(saveCount, "00") + ending;
}

}  // namespace frontend
