// Makes real BMP images and header bytes in memory, for the tests and for the sample file the
// build writes: each picture has a different colour in each quarter and a white diagonal from
// its top-left corner, so a picture shown upside down or in wrong colours is plain to see.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/bitmap_records.h"

namespace samples {

using Bytes = std::vector<std::uint8_t>;

enum class RowOrder { BottomUp, TopDown };

// A complete BMP file (file header, information header, colour table, pixels) of the given
// size and bit count (1, 4, 8, 24 or 32).
Bytes makeBmpFile(int width, int height, int bitCount, RowOrder order = RowOrder::BottomUp);

// The same image without its 14-byte file header, as programs keep bitmaps: information header,
// colour table, pixels.
Bytes makeDib(int width, int height, int bitCount, RowOrder order = RowOrder::BottomUp);

// The same image with the 12-byte core header of early Windows and OS/2 (16-bit width and
// height) and 3-byte colour table entries; bit count 1, 4, 8 or 24, always bottom-up.
Bytes makeCoreDib(int width, int height, int bitCount);

// An icon as programs keep it (information header of double height, colour table, colour pixels, AND
// mask), its picture a disc on a transparent ground: outside the disc the mask is set and the colour is
// black (for 32 bits the alpha is 0 too), so a viewer that drops the mask shows black corners.
Bytes makeIconDib(int width, int height, int bitCount);
// Tells whether the pixel at (x, y), counted from the top-left corner, lies in makeIconDib's disc.
bool insideIconDisc(int x, int y, int width, int height);

// 14 file-header bytes "BM" with the given size and pixel offset.
Bytes fileHeaderBytes(std::int32_t bfSize, std::int32_t bfOffBits = 54);

// 40 information-header bytes with the given fields.
Bytes infoHeaderBytes(std::int32_t width, std::int32_t height, std::int16_t bitCount, std::int32_t sizeImage,
                      std::int32_t clrUsed = 0, std::int32_t compression = 0);

// Appends `tail` to `to`.
void append(Bytes& to, const Bytes& tail);

// `count` bytes of filler that hold neither 'B' (0x42) nor '(' (0x28), so no header is found in it.
Bytes filler(std::size_t count, std::uint8_t seed = 1);

}  // namespace samples
