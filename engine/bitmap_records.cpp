// Field-by-field little-endian reading and writing of the BMP header records.
#include "engine/bitmap_records.h"

#include "engine/little_endian.h"

namespace engine {
namespace {

// A cursor over a record's bytes, field after field.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    // Indexing a span is unchecked, so the record must still have a byte left at the cursor. The
    // fixed-size spans given to the read functions ensure that.
    std::uint8_t u8() { return m_bytes[m_at++]; }
    std::int16_t i16() { return le::i16(take(2)); }
    std::int32_t i32() { return le::i32(take(4)); }

  private:
    // Hands out the next n bytes in place and moves the cursor past them. The pointer carries no
    // length, so n must equal the width the caller decodes, and subspan requires those bytes to
    // exist.
    const std::uint8_t* take(std::size_t n) {
        const std::uint8_t* at = m_bytes.subspan(m_at, n).data();
        m_at += n;
        return at;
    }
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// The mirror of Reader: it fills the caller's buffer through a span, so that buffer must outlive
// the writer.
class Writer {
  public:
    explicit Writer(std::span<std::uint8_t> bytes) : m_bytes(bytes) {}
    void u8(std::uint8_t v) { m_bytes[m_at++] = v; }
    void i16(std::int16_t v) { le::put16(take(2), static_cast<std::uint16_t>(v)); }
    // The cast keeps the two's complement bits, so a height of -2 is stored as FE FF FF FF.
    void i32(std::int32_t v) { le::put32(take(4), static_cast<std::uint32_t>(v)); }

  private:
    std::uint8_t* take(std::size_t n) {
        std::uint8_t* at = m_bytes.subspan(m_at, n).data();
        m_at += n;
        return at;
    }
    std::span<std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

}  // namespace

// The cursor alone decides which bytes a field gets, so these calls must stay in on-disk order:
// the fields fall at offsets 0, 1, 2, 6, 8 and 10.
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
    // A size of 2 GiB or more is negative in this signed field, yet its four bytes come out
    // unchanged.
    w.i32(h.bfSize);
    w.i16(h.bfReserved1);
    w.i16(h.bfReserved2);
    w.i32(h.bfOffBits);
    return bytes;
}

// Three 4-byte fields, two 2-byte ones and six more 4-byte ones use up exactly 40 bytes.
BITMAPINFOHEADER readInfoHeader(std::span<const std::uint8_t, kInfoHeaderSize> bytes) {
    Reader r(bytes);
    BITMAPINFOHEADER h;
    h.biSize = r.i32();
    h.biWidth = r.i32();
    h.biHeight = r.i32();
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
    // The calls below overwrite every one of these zeros, in the order readInfoHeader expects.
    std::array<std::uint8_t, kInfoHeaderSize> bytes{};
    Writer w(bytes);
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
