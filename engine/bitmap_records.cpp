// Field-by-field little-endian reading and writing of the BMP header records.
#include "engine/bitmap_records.h"

namespace engine {
namespace {

// Converts BMP header records to and from bytes through two cursors, one reading and one writing.
// Each call moves its cursor past the bytes it handled, so the order of calls in the four
// functions below is the on-disk layout. The cursors leave bounds to their callers, whose field
// widths add up to exactly 14 and 40 bytes.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint8_t u8() { return m_bytes[m_at++]; }
    std::int16_t i16() {
        // Two statements fix which byte is taken first; the operands of a single | expression
        // could be evaluated in either order.
        const auto lo = u8();
        const auto hi = u8();
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    }
    std::int32_t i32() {
        std::uint32_t v = 0;
        // Widening to unsigned before the shift keeps a top byte of 0x80 or more out of int's sign
        // bit. Bytes 36 04 00 00 give 0x436, or 1078.
        for (int shift = 0; shift < 32; shift += 8) v |= static_cast<std::uint32_t>(u8()) << shift;
        return static_cast<std::int32_t>(v);
    }

  private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

class Writer {
  public:
    explicit Writer(std::span<std::uint8_t> bytes) : m_bytes(bytes) {}
    void u8(std::uint8_t v) { m_bytes[m_at++] = v; }
    void i16(std::int16_t v) {
        const auto u = static_cast<std::uint16_t>(v);
        u8(static_cast<std::uint8_t>(u & 0xFF));
        u8(static_cast<std::uint8_t>(u >> 8));
    }
    void i32(std::int32_t v) {
        // -2 becomes 0xFFFFFFFE and goes out as FE FF FF FF, which Reader::i32 turns back into -2.
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) u8(static_cast<std::uint8_t>((u >> shift) & 0xFF));
    }

  private:
    std::span<std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

}  // namespace

BITMAPFILEHEADER readFileHeader(std::span<const std::uint8_t, kFileHeaderSize> bytes) {
    Reader r(bytes);
    BITMAPFILEHEADER h;
    h.bfType[0] = static_cast<char>(r.u8());
    h.bfType[1] = static_cast<char>(r.u8());
    h.bfSize = r.i32();
    h.bfReserved1 = r.i16();
    h.bfReserved2 = r.i16();
    h.bfOffBits = r.i32();
    return h;
}

std::array<std::uint8_t, kFileHeaderSize> writeFileHeader(const BITMAPFILEHEADER& h) {
    std::array<std::uint8_t, kFileHeaderSize> bytes{};
    Writer w(bytes);
    w.u8(static_cast<std::uint8_t>(h.bfType[0]));
    w.u8(static_cast<std::uint8_t>(h.bfType[1]));
    w.i32(h.bfSize);
    w.i16(h.bfReserved1);
    w.i16(h.bfReserved2);
    w.i32(h.bfOffBits);
    return bytes;
}

BITMAPINFOHEADER readInfoHeader(std::span<const std::uint8_t, kInfoHeaderSize> bytes) {
    Reader r(bytes);
    BITMAPINFOHEADER h;
    h.biSize = r.i32();
    h.biWidth = r.i32();
    h.biHeight = r.i32();
    // These two 16-bit fields fill bytes 12 to 15, which puts biCompression at offset 16.
    h.biPlanes = r.i16();
    h.biBitCount = r.i16();
    h.biCompression = r.i32();
    h.biSizeImage = r.i32();
    h.biXPelsPerMeter = r.i32();
    h.biYPelsPerMeter = r.i32();
    h.biClrUsed = r.i32();
    h.biClrImportant = r.i32();
    return h;
}

std::array<std::uint8_t, kInfoHeaderSize> writeInfoHeader(const BITMAPINFOHEADER& h) {
    std::array<std::uint8_t, kInfoHeaderSize> bytes{};
    Writer w(bytes);
    // Must keep the order and widths of readInfoHeader, or a header would not survive the round
    // trip.
    w.i32(h.biSize);
    w.i32(h.biWidth);
    w.i32(h.biHeight);
    w.i16(h.biPlanes);
    w.i16(h.biBitCount);
    w.i32(h.biCompression);
    w.i32(h.biSizeImage);
    w.i32(h.biXPelsPerMeter);
    w.i32(h.biYPelsPerMeter);
    w.i32(h.biClrUsed);
    w.i32(h.biClrImportant);
    return bytes;
}

}  // namespace engine
