// Conversion of 0x00BBGGRR colour values.
#include "platform/gui/bgr_color.h"

namespace platform {

QColor bgrColor(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                  static_cast<int>((bgr >> 16) & 0xFFu));
}

}  // namespace platform
