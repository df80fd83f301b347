// Writes PNG chunks with zlib's CRC-32 and zlib's compress, big-endian byte by byte.
#include "tests/support/png_builder.h"

#include <zlib.h>

#include <stdexcept>

namespace testsupport {
namespace {

// Builds PNG files from the bottom up: rows of samples get a leading filter byte and go through
// zlib, pngChunk frames each piece with its length and CRC, and pngFromChunks puts the signature
// in front. pngFile draws its own gradient, while rgbaPng and pngOfRows take their pixels from the
// caller. Header fields are written as given, with no check against the PNG standard, so a test
// can also describe a picture that breaks it.
const Bytes kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Samples per pixel: 2 is RGB, 4 grey with alpha, 6 RGBA. Grey (0) and palette (3) have one, and
// an undefined type also counts as one, so rows can still be built for it.
int channels(std::uint8_t colourType) {
    switch (colourType) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
    }
}

}  // namespace

void putU32BigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
    // The shifts are 24, 16, 8 and 0, so 13 is stored as 0, 0, 0, 13. The four bytes must already
    // exist, as nothing here grows `bytes`.
    for (std::size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(value >> (24 - 8 * k));
}

Bytes pngChunk(const std::string& type, const Bytes& data) {
    Bytes chunk(8, 0);
    putU32BigEndian(chunk, 0, static_cast<std::uint32_t>(data.size()));
    // at() throws std::out_of_range for a type shorter than four letters; letters past the fourth
    // are dropped.
    for (std::size_t k = 0; k < 4; ++k) chunk[4 + k] = static_cast<std::uint8_t>(type.at(k));
    samples::append(chunk, data);
    // Starts past the four length bytes, which PNG leaves out of the CRC, and runs before the
    // resize so that the CRC's own room is not counted in.
    const uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
    chunk.resize(chunk.size() + 4);
    putU32BigEndian(chunk, chunk.size() - 4, static_cast<std::uint32_t>(crc));
    return chunk;
}

Bytes ihdrData(const PngFields& f) {
    Bytes data(13, 0);
    putU32BigEndian(data, 0, f.width);
    putU32BigEndian(data, 4, f.height);
    data[8] = f.depth;
    data[9] = f.colourType;
    data[10] = f.compression;
    data[11] = f.filter;
    data[12] = f.interlace;
    return data;
}

namespace {

Bytes compressed(const Bytes& raw) {
    // The worst-case length. compress replaces it with the length really used, and the resize
    // afterwards cuts off the spare bytes, which would otherwise end up in the chunk.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    if (compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        throw std::runtime_error("zlib's compress failed");
    packed.resize(size);
    return packed;
}

}  // namespace

Bytes idatData(const PngFields& f) {
    // Samples are packed without gaps and each row is rounded up to whole bytes: width 5 at depth
    // 1 with one channel is 5 bits, and (5 + 7) / 8 = 1 byte.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(f.width) * f.depth * channels(f.colourType) + 7) / 8;
    Bytes raw;
    for (std::uint32_t y = 0; y < f.height; ++y) {
        raw.push_back(0);  // filter type None
        // Palette indices stay 0, inside any palette; other samples make a gradient.
        for (std::size_t x = 0; x < rowBytes; ++x)
            raw.push_back(f.colourType == 3 ? 0 : static_cast<std::uint8_t>(x * 16 + y * 32));
    }
    return compressed(raw);
}

std::vector<Bytes> pngChunks(const PngFields& fields) {
    std::vector<Bytes> chunks{pngChunk("IHDR", ihdrData(fields))};
    // Two entries of three bytes; idatData uses index 0 alone. PNG wants the palette ahead of
    // IDAT.
    if (fields.colourType == 3) chunks.push_back(pngChunk("PLTE", {0x10, 0x80, 0xF0, 0xFF, 0xFF, 0xFF}));
    const std::string text = "Comment";
    Bytes textData(text.begin(), text.end());
    // The zero byte parts the keyword from the text.
    textData.push_back(0);
    samples::append(textData, Bytes{'m', 'a', 'd', 'e'});
    chunks.push_back(pngChunk("tEXt", textData));
    chunks.push_back(pngChunk("IDAT", idatData(fields)));
    chunks.push_back(pngChunk("IEND", {}));
    return chunks;
}

Bytes pngFromChunks(const std::vector<Bytes>& chunks) {
    Bytes png = kSignature;
    for (const Bytes& chunk : chunks) samples::append(png, chunk);
    return png;
}

Bytes pngFile(const PngFields& fields) { return pngFromChunks(pngChunks(fields)); }

Bytes rgbaPng(std::uint32_t width, std::uint32_t height, const Bytes& rgba) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    Bytes raw;
    for (std::size_t y = 0; y < height; ++y) {
        raw.push_back(0);
        // `rgba` must hold at least width * height * 4 bytes, since the copy does not check its
        // length.
        raw.insert(raw.end(), rgba.begin() + static_cast<std::ptrdiff_t>(y * rowBytes),
                   rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowBytes));
    }
    const PngFields fields{.width = width, .height = height, .depth = 8, .colourType = 6};
    return pngFromChunks(
        {pngChunk("IHDR", ihdrData(fields)), pngChunk("IDAT", compressed(raw)), pngChunk("IEND", {})});
}

Bytes pngOfRows(const PngFields& fields, const Bytes& rows, const std::vector<Bytes>& beforePixels) {
    const std::size_t rowBytes =
        (static_cast<std::size_t>(fields.width) * fields.depth * channels(fields.colourType) + 7) / 8;
    Bytes raw;
    // Any value other than 0 takes the Adam7 branch, while IHDR still gets the value as given. In
    // both branches `rows` must hold height * rowBytes bytes in plain top-down order.
    if (fields.interlace == 0) {
        for (std::size_t y = 0; y < fields.height; ++y) {
            raw.push_back(0);
            raw.insert(raw.end(), rows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes),
                       rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowBytes));
        }
    } else {
        // Adam7's seven reduced pictures one after another (whole bytes per pixel only): each pass
        // takes the pixels from its start, every so many rows and columns.
        const std::size_t pixelBytes =
            static_cast<std::size_t>(fields.depth / 8 * channels(fields.colourType));
        struct Pass {
            std::size_t row, column, rowStep, columnStep;
        };
        // Over an 8 by 8 picture the passes take 1, 1, 2, 4, 8, 16 and 32 pixels: 64 in all, each
        // pixel once.
        const Pass passes[] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                               {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
        for (const Pass& pass : passes) {
            // A pass without columns must add nothing, not even filter bytes: a picture 4 wide has
            // no pixels in the second pass, which starts at column 4. A pass without rows needs no
            // such test, as its row loop never runs.
            if (pass.column >= fields.width) continue;
            for (std::size_t y = pass.row; y < fields.height; y += pass.rowStep) {
                raw.push_back(0);
                for (std::size_t x = pass.column; x < fields.width; x += pass.columnStep) {
                    const auto at = rows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes + x * pixelBytes);
                    raw.insert(raw.end(), at, at + static_cast<std::ptrdiff_t>(pixelBytes));
                }
            }
        }
    }
    std::vector<Bytes> chunks{pngChunk("IHDR", ihdrData(fields))};
    chunks.insert(chunks.end(), beforePixels.begin(), beforePixels.end());
    chunks.push_back(pngChunk("IDAT", compressed(raw)));
    chunks.push_back(pngChunk("IEND", {}));
    return pngFromChunks(chunks);
}

}  // namespace testsupport
