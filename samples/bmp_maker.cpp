// Builds the sample pictures pixel by pixel, with the format's row padding and colour tables.
#include "samples/bmp_maker.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace samples {
namespace {

// Red first, while the table entries and pixels makeDib writes go blue, green, red, so every
// writer there swaps the order.
struct Rgb {
    std::uint8_t r, g, b;
};

// Quarters: top-left red, top-right green, bottom-left blue, bottom-right yellow; a white
// diagonal from the top-left corner.
constexpr std::array<Rgb, 5> kColours{
    {{255, 0, 0}, {0, 160, 0}, {0, 0, 255}, {255, 220, 0}, {255, 255, 255}}};

int colourIndex(int x, int y, int width, int height) {
    // The slanted line is y * width = x * height, tested without division. At 48 x 32 the pixel
    // (4, 2) gives 128 - 96 = 32, below 48, so it is white; (5, 2) gives 64 and keeps its
    // quarter's colour.
    if (width > 0 && height > 0 && std::abs(x * height - y * width) < std::max(width, height)) return 4;
    // Adds 2 for the lower half and 1 for the right half, which gives the order of the first four
    // kColours entries. With an odd size the middle row or column goes to the lower or right half.
    const int quarter = (y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1);
    return quarter;
}

// Rounds a row up to whole 32-bit words: 36 pixels of 4 bits are 144 bits, so (144 + 31) / 32 = 5
// words, or 20 bytes.
int rowBytes(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

// Gives 2, 16 or 256 entries for 1, 4 or 8 bits; deeper pictures hold their colours in the pixels
// and get no table.
int tableEntries(int bitCount) { return bitCount <= 8 ? 1 << bitCount : 0; }

Rgb tableColour(int bitCount, int entry) {
    if (bitCount == 1) return entry == 0 ? Rgb{0, 0, 0} : kColours[4];
    // The first five entries are kColours in order, so a colour index serves directly as the table
    // entry; the rest of the table is dark grey.
    return entry < static_cast<int>(kColours.size()) ? kColours[static_cast<std::size_t>(entry)]
                                                     : Rgb{64, 64, 64};
}

// The table entry for an image colour: 1-bit shows the diagonal and the red quarter in white.
int paletteEntry(int bitCount, int colour) {
    if (bitCount == 1) return colour == 4 || colour == 0 ? 1 : 0;
    return colour;
}

}  // namespace

// The two must be different vectors, since insert may not read its range from the vector it is
// growing.
void append(Bytes& to, const Bytes& tail) { to.insert(to.end(), tail.begin(), tail.end()); }

Bytes filler(std::size_t count, std::uint8_t seed) {
    Bytes out(count);
    // The unsigned arithmetic wraps modulo 2^32 by design, so a seed gives the same bytes on every
    // run.
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : out) {
        state = state * 1103515245u + 12345u;
        // Takes the top byte of the state because the low bits of such a generator repeat after
        // short periods.
        auto v = static_cast<std::uint8_t>(state >> 24);
        if (v == 0x42 || v == 0x28) v = 0x11;
        byte = v;
    }
    return out;
}

Bytes infoHeaderBytes(std::int32_t width, std::int32_t height, std::int16_t bitCount, std::int32_t sizeImage,
                      std::int32_t clrUsed, std::int32_t compression) {
    engine::BITMAPINFOHEADER h;
    h.biSize = static_cast<std::int32_t>(engine::kInfoHeaderSize);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = compression;
    h.biSizeImage = sizeImage;
    // 2835 pixels per metre is about 72 per inch.
    h.biXPelsPerMeter = 2835;
    h.biYPelsPerMeter = 2835;
    h.biClrUsed = clrUsed;
    const auto bytes = engine::writeInfoHeader(h);
    return Bytes(bytes.begin(), bytes.end());
}

Bytes fileHeaderBytes(std::int32_t bfSize, std::int32_t bfOffBits) {
    engine::BITMAPFILEHEADER h;
    h.bfType = {'B', 'M'};
    h.bfSize = bfSize;
    h.bfOffBits = bfOffBits;
    const auto bytes = engine::writeFileHeader(h);
    return Bytes(bytes.begin(), bytes.end());
}

Bytes makeDib(int width, int height, int bitCount, RowOrder order) {
    const int stride = rowBytes(width, bitCount);
    const int entries = tableEntries(bitCount);
    // A negative height is how the header says that the top row is stored first; the image size
    // stays positive in both orders.
    Bytes dib = infoHeaderBytes(width, order == RowOrder::TopDown ? -height : height,
                                static_cast<std::int16_t>(bitCount), stride * height);
    for (int e = 0; e < entries; ++e) {
        const Rgb c = tableColour(bitCount, e);
        dib.insert(dib.end(), {c.b, c.g, c.r, 0});
    }
    for (int row = 0; row < height; ++row) {
        // Here row counts in storage order and y from the top of the picture: bottom-up at height
        // 32, row 0 holds y = 31.
        const int y = order == RowOrder::TopDown ? row : height - 1 - row;
        Bytes line(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < width; ++x) {
            const int colour = colourIndex(x, y, width, height);
            if (bitCount <= 8) {
                const int entry = paletteEntry(bitCount, colour);
                const int bit = x * bitCount;
                // The leftmost pixel takes the highest bits of a byte. At 4 bits, x = 3 starts at
                // bit 12, so it lands in byte 1 with shift 8 - 4 - 4 = 0, the low half. OR is
                // enough because the line starts as zeros.
                line[static_cast<std::size_t>(bit / 8)] |=
                    static_cast<std::uint8_t>(entry << (8 - bitCount - bit % 8));
            } else {
                const Rgb c = kColours[static_cast<std::size_t>(colour)];
                const std::size_t at = static_cast<std::size_t>(x * (bitCount / 8));
                line[at] = c.b;
                line[at + 1] = c.g;
                line[at + 2] = c.r;
                if (bitCount == 32) line[at + 3] = 255;
            }
        }
        append(dib, line);
    }
    return dib;
}

bool insideIconDisc(int x, int y, int width, int height) {
    // Doubled coordinates keep the test in integers: the pixel's centre against the inscribed ellipse.
    const std::int64_t dx = 2 * x + 1 - width;
    const std::int64_t dy = 2 * y + 1 - height;
    const std::int64_t w = width;
    const std::int64_t h = height;
    // This is (dx/w)^2 + (dy/h)^2 <= 1 multiplied out. At 32 x 32 the corner (0, 0) gives 1968128
    // against 1048576 and is outside; (16, 0) gives 985088 and is inside.
    return dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
}

// Starts from makeDib's bottom-up picture, blackens it outside the disc while building the mask in
// the same row order, then appends the mask and patches the header to count both.
Bytes makeIconDib(int width, int height, int bitCount) {
    Bytes dib = makeDib(width, height, bitCount);
    const int stride = rowBytes(width, bitCount);
    const int maskStride = rowBytes(width, 1);
    const std::size_t pixels =
        dib.size() - static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    Bytes mask(static_cast<std::size_t>(maskStride) * static_cast<std::size_t>(height), 0);
    // The last palette entry is made black for the ground (the 1-bit table starts with black).
    const int entries = tableEntries(bitCount);
    // Entry 15 or 255 is free to change, as the picture itself uses only entries 0 to 4. Without a
    // table the value is clamped to 0 and not used.
    const int black = bitCount == 1 ? 0 : std::max(entries - 1, 0);
    if (bitCount > 1 && bitCount <= 8) {
        std::fill_n(dib.begin() + static_cast<std::ptrdiff_t>(40 + 4 * black), 3, std::uint8_t{0});
    }
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x) {
            if (insideIconDisc(x, y, width, height)) continue;
            mask[static_cast<std::size_t>(row * maskStride + x / 8)] |=
                static_cast<std::uint8_t>(0x80 >> (x % 8));
            // Black under a set mask leaves the screen as it is.
            const std::size_t line = pixels + static_cast<std::size_t>(row * stride);
            if (bitCount <= 8) {
                const int bit = x * bitCount;
                const int shift = 8 - bitCount - bit % 8;
                std::uint8_t& byte = dib[line + static_cast<std::size_t>(bit / 8)];
                // Clears the pixel's own bits before setting them, since makeDib has already put a
                // colour there and its neighbours in the byte must survive.
                byte =
                    static_cast<std::uint8_t>((byte & ~(((1 << bitCount) - 1) << shift)) | (black << shift));
            } else {
                const std::size_t at = line + static_cast<std::size_t>(x * (bitCount / 8));
                std::fill_n(dib.begin() + static_cast<std::ptrdiff_t>(at), bitCount / 8, std::uint8_t{0});
            }
        }
    }
    append(dib, mask);
    const auto colourAndMask = static_cast<std::uint32_t>(stride * height + maskStride * height);
    const auto doubled = static_cast<std::uint32_t>(2 * height);
    for (int i = 0; i < 4; ++i) {
        // Offset 8 is the height and offset 20 the image size, both little-endian. A 32 x 32 icon
        // of 32 bits gets height 64 and size 4096 + 128 = 4224.
        dib[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(doubled >> (8 * i));
        dib[static_cast<std::size_t>(20 + i)] = static_cast<std::uint8_t>(colourAndMask >> (8 * i));
    }
    return dib;
}

Bytes makeCoreDib(int width, int height, int bitCount) {
    const Bytes info = makeDib(width, height, bitCount);
    // Keeps the low 16 bits, so sizes up to 65535 come through whole.
    const auto u16 = [](Bytes& to, int v) {
        to.insert(to.end(), {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)});
    };
    Bytes core{12, 0, 0, 0};
    u16(core, width);
    u16(core, height);
    u16(core, 1);
    u16(core, bitCount);
    const int entries = tableEntries(bitCount);
    for (int e = 0; e < entries; ++e) {
        const auto at = info.begin() + 40 + 4 * e;
        // Drops the fourth, reserved byte of each table entry. The pixels after the table are
        // copied unchanged, because both header kinds pad rows alike.
        core.insert(core.end(), at, at + 3);
    }
    core.insert(core.end(), info.begin() + 40 + 4 * entries, info.end());
    return core;
}

Bytes makeBmpFile(int width, int height, int bitCount, RowOrder order) {
    const Bytes dib = makeDib(width, height, bitCount, order);
    // The pixels start after both headers and the table: 54 for 24 bits, 54 + 64 = 118 for 4 bits.
    const int offBits = 14 + 40 + 4 * tableEntries(bitCount);
    Bytes file = fileHeaderBytes(static_cast<std::int32_t>(14 + dib.size()), offBits);
    append(file, dib);
    return file;
}

}  // namespace samples
