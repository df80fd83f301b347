// Colours written the way the windows' code gives them: &H00BBGGRR& values, blue in the high byte.
#pragma once

#include <QColor>
#include <cstdint>

namespace platform {

// Turns a 0x00BBGGRR colour value into a QColor (the top byte is ignored).
QColor bgrColor(std::uint32_t bgr);

}  // namespace platform
