// Builds PNG pictures in code, chunk by chunk: the signature, IHDR from its fields, IDAT as zlib's
// compress of real rows, each chunk with its CRC, so that a test can break exactly one thing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "samples/bmp_maker.h"

namespace testsupport {

using samples::Bytes;

// IHDR's fields.
struct PngFields {
    std::uint32_t width = 4;
    std::uint32_t height = 3;
    std::uint8_t depth = 8;
    std::uint8_t colourType = 6;  // RGBA
    std::uint8_t compression = 0;
    std::uint8_t filter = 0;
    std::uint8_t interlace = 0;
};

// One whole chunk: length, the four-letter type, `data`, and the CRC-32 of type and data.
Bytes pngChunk(const std::string& type, const Bytes& data);

// IHDR's 13 data bytes.
Bytes ihdrData(const PngFields& fields);

// IDAT's data for the picture IHDR describes: its rows (each a filter byte 0 and a gradient),
// not interlaced, through zlib's compress.
Bytes idatData(const PngFields& fields);

// The chunks of a picture that decodes: IHDR, a PLTE for a palette picture, a tEXt, IDAT, IEND.
std::vector<Bytes> pngChunks(const PngFields& fields);

// The signature, then `chunks` one after another.
Bytes pngFromChunks(const std::vector<Bytes>& chunks);

// A picture that decodes: pngFromChunks(pngChunks(fields)).
Bytes pngFile(const PngFields& fields = {});

// An 8-bit RGBA picture of `rgba`'s pixels, four bytes each, rows from the top.
Bytes rgbaPng(std::uint32_t width, std::uint32_t height, const Bytes& rgba);

// A picture of the packed sample rows `rows` (each row's bytes as IHDR's depth and colour type pack them,
// rows from the top, no filter bytes): IHDR, then `beforePixels` (PLTE, tRNS, ...), IDAT, IEND. With
// fields.interlace 1 the rows are stored in Adam7's passes (for depths of whole bytes).
Bytes pngOfRows(const PngFields& fields, const Bytes& rows, const std::vector<Bytes>& beforePixels = {});

// Writes `value` big-endian at `at`, as PNG stores its numbers.
void putU32BigEndian(Bytes& bytes, std::size_t at, std::uint32_t value);

}  // namespace testsupport
