// A picture as 8-bit RGBA, rows from the top, not premultiplied: what the thumbnailer decodes an
// icon's member into, scales and writes.
#pragma once

#include <cstdint>
#include <vector>

namespace thumbnailer {

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4
};

}  // namespace thumbnailer
