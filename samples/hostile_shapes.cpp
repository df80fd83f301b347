// pngHeads and sharedRleTail, field by field.
#include "samples/hostile_shapes.h"

#include <algorithm>

namespace samples {
namespace {

void putU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void putU32BigEndian(Bytes& b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
}

// A valid RLE8 stream: each row runs of 2 pixels and an end of line, an end of bitmap last.
Bytes rleRows(std::int32_t side) {
    Bytes stream;
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; x += 2) stream.insert(stream.end(), {2, 7});
        stream.insert(stream.end(), {0, 0});
    }
    stream.back() = 1;
    return stream;
}

}  // namespace

Bytes pngHeads(std::size_t count, std::size_t tail) {
    // The signature and IHDR with its CRC, then the length (set below) and type of an IDAT.
    const Bytes head{0x89, 'P',  'N',  'G',  '\r', '\n', 0x1A, '\n', 0, 0,   0,   13,  'I', 'H',
                     'D',  'R',  0,    0,    0,    2,    0,    0,    0, 2,   8,   6,   0,   0,
                     0,    0x72, 0xB6, 0x0D, 0x24, 0,    0,    0,    0, 'I', 'D', 'A', 'T'};
    Bytes source;
    for (std::size_t i = 0; i < count; ++i) source.insert(source.end(), head.begin(), head.end());
    source.resize(source.size() + tail);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = i * head.size() + head.size() - 8;
        putU32BigEndian(source, at, static_cast<std::uint32_t>(source.size() - at - 12));
    }
    return source;
}

Bytes sharedRleTail(std::size_t count, std::int32_t side) {
    const Bytes stream = rleRows(side);
    const std::size_t tail = count * kSharingFileBytes;
    Bytes source(tail);
    source.insert(source.end(), stream.begin(), stream.end());
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t p = i * kSharingFileBytes;
        const auto offBits = static_cast<std::uint32_t>(tail - p);
        Bytes file(kSharingFileBytes);
        file[0] = 'B';
        file[1] = 'M';
        putU32(file, 2, offBits + static_cast<std::uint32_t>(stream.size()));  // bfSize
        putU32(file, 10, offBits);
        putU32(file, 14, 124);  // a V5 header
        putU32(file, 18, static_cast<std::uint32_t>(side));
        putU32(file, 22, static_cast<std::uint32_t>(side));
        file[26] = 1;                                                 // planes
        file[28] = 8;                                                 // bit count
        putU32(file, 30, 1);                                          // RLE8
        putU32(file, 34, static_cast<std::uint32_t>(stream.size()));  // biSizeImage
        putU32(file, 46, 1);                                          // one colour
        putU32(file, 14 + 56, 0x4C494E4B);                            // 'LINK'
        putU32(file, 14 + 108, 4);                                    // intent
        putU32(file, 14 + 112, 128);                                  // profile offset
        putU32(file, 14 + 116, offBits - 14 - 128);                   // profile size, to the pixels
        std::copy(file.begin(), file.end(), source.begin() + static_cast<std::ptrdiff_t>(p));
    }
    return source;
}

}  // namespace samples
