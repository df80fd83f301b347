// decodeIconMember: the directory's entries choose; PNG members go through libpng's simplified
// reader, DIB members are decoded here (1, 4, 8, 24 and 32 bits, the AND mask for transparency).
#include "thumbnailer/icon_member.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "engine/dib_layout.h"

namespace thumbnailer {
namespace {

// Icons larger than this are not icons a thumbnail is made from.
constexpr std::int64_t kLargestSide = 1024;

// Reads a little-endian 16-bit value. A read that would pass the end gives 0 instead of failing,
// so callers may probe a short file and let their own checks reject the zero.
std::uint32_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return at + 2 <= b.size() ? static_cast<std::uint32_t>(b[at] | b[at + 1] << 8) : 0;
}
// Built from two u16 reads, low half first: bytes 10 02 00 00 give 0x0210. With fewer than four
// bytes left the whole value is 0, never a half.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return at + 4 <= b.size() ? u16(b, at) | u16(b, at + 2) << 16 : 0;
}

// One usable row of the directory. The order of the fields matters: decodeIconMember fills the
// struct by position.
struct Entry {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::size_t offset = 0;
    std::size_t bytes = 0;
};

// Decodes in libpng's two steps: the first reads only the header, so an oversized picture is
// turned away before its pixels are allocated.
std::optional<RgbaPicture> decodePng(std::span<const std::uint8_t> data) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return std::nullopt;
    if (image.width == 0 || image.height == 0 || image.width > kLargestSide || image.height > kLargestSide) {
        // Leaving between the two steps must release what the first one allocated inside `image`.
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    RgbaPicture out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    // PNG_IMAGE_SIZE depends on the format, so the format has to be set before this. The row
    // stride of 0 passed below means tightly packed rows, which is how RgbaPicture keeps them.
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

// Decodes a headerless bitmap laid out as header, palette, colour rows, then mask rows. Offsets
// are worked out and checked against the data first; the loops then turn bottom-up BGR rows into
// top-down RGBA.
std::optional<RgbaPicture> decodeDib(std::span<const std::uint8_t> d) {
    using namespace engine::dib;
    const std::uint32_t headerSize = u32(d, 0);
    if (headerSize < kInfoHeader || headerSize > d.size()) return std::nullopt;
    const auto width = static_cast<std::int32_t>(u32(d, kWidthAt));
    const auto storedHeight = static_cast<std::int32_t>(u32(d, kHeightAt));
    const std::uint32_t bits = u16(d, kBitCountAt);
    const std::uint32_t compression = u32(d, kCompressionAt);
    // The stored height counts the colour rows and the mask rows together, so a 32 by 32 icon
    // stores 64. Negative heights, and a stored 1 that halves to 0, are refused below.
    const std::int64_t height = storedHeight / 2;
    if (width <= 0 || width > kLargestSide || height <= 0 || height > kLargestSide) return std::nullopt;
    if (compression != kCompRgb || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return std::nullopt;
    std::uint32_t colours = bits <= 8 ? u32(d, kClrUsedAt) : 0;
    // Zero means a full palette, and a count too large for the depth is cut to it: at 4 bits both
    // 0 and 300 become 16.
    if (bits <= 8 && (colours == 0 || colours > (1U << bits))) colours = 1U << bits;
    const std::size_t palette = headerSize;
    const auto stride = static_cast<std::size_t>(rowStride(width, bits));
    const auto maskStride = static_cast<std::size_t>(rowStride(width, 1));
    const std::size_t pixels = palette + colours * kPaletteEntry;
    const std::size_t mask = pixels + stride * static_cast<std::size_t>(height);
    // The colour rows must lie wholly inside the data, since the loops below read them without
    // further checks. The mask is allowed to be missing.
    if (mask > d.size()) return std::nullopt;
    // A 32-bit icon may keep no mask; its alpha says all.
    const bool hasMask = mask + maskStride * static_cast<std::size_t>(height) <= d.size();
    RgbaPicture out{width, static_cast<int>(height), {}};
    out.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    bool anyAlpha = false;
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* row = d.data() + pixels + stride * static_cast<std::size_t>(height - 1 - y);
        std::uint8_t* to =
            out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        for (std::int32_t x = 0; x < width; ++x, to += 4) {
            if (bits == 32) {
                to[0] = row[x * 4 + 2];
                to[1] = row[x * 4 + 1];
                to[2] = row[x * 4];
                to[3] = row[x * 4 + 3];
                anyAlpha = anyAlpha || to[3] != 0;
            } else if (bits == 24) {
                to[0] = row[x * 3 + 2];
                to[1] = row[x * 3 + 1];
                to[2] = row[x * 3];
                to[3] = 255;
            } else {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                // Pixels are packed from the high bits down. At 4 bits, x = 3 starts at bit 12:
                // byte 1 is shifted by 8 - 4 - 4 = 0, which leaves its low half.
                const std::uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1U << bits) - 1);
                // An index beyond a shortened palette takes the last colour, so the read cannot
                // run on into the pixel rows.
                const std::uint8_t* c = d.data() + palette + std::min(index, colours - 1) * kPaletteEntry;
                to[0] = c[2];
                to[1] = c[1];
                to[2] = c[0];
                to[3] = 255;
            }
        }
    }
    // One pixel with alpha is enough to trust the alpha channel. When all are 0 the channel was
    // left unused, and the mask decides, or without a mask the picture is made opaque.
    if (bits == 32 && anyAlpha) return out;
    if (!hasMask) {
        if (bits == 32)
            for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
        return out;
    }
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* row = d.data() + mask + maskStride * static_cast<std::size_t>(height - 1 - y);
        std::uint8_t* to =
            out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        // A set mask bit means transparent, the reverse of alpha, and the leftmost pixel is the
        // highest bit.
        for (std::int32_t x = 0; x < width; ++x) to[x * 4 + 3] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
    }
    return out;
}

}  // namespace

// Checks the directory, gathers the entries whose data lies inside the file, picks one and decodes
// it. Only the chosen entry is tried: if its decoding fails, no other takes its place.
std::optional<RgbaPicture> decodeIconMember(std::span<const std::uint8_t> file, int size) {
    const std::uint32_t type = u16(file, 2);
    const std::size_t count = u16(file, 4);
    if (u16(file, 0) != 0 || (type != 1 && type != 2) || count == 0 || 6 + 16 * count > file.size())
        return std::nullopt;
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = 6 + 16 * i;
        // The directory keeps each side in one byte, so 256 is stored as 0.
        Entry entry{file[e] == 0 ? 256 : file[e], file[e + 1] == 0 ? 256 : file[e + 1],
                    type == 1 ? static_cast<int>(u16(file, e + 6)) : 0, u32(file, e + 12), u32(file, e + 8)};
        // Compared by subtraction, after the offset is known to be inside the file, so a huge size
        // cannot wrap round. A bad entry is skipped and the others still count.
        if (entry.offset >= file.size() || entry.bytes > file.size() - entry.offset) continue;
        // A cursor's entry holds its hot spot where an icon's holds the depth: read it from the picture.
        if (entry.bits == 0) {
            const bool png = entry.bytes >= 8 && file[entry.offset] == 0x89;
            entry.bits = png ? 32 : static_cast<int>(u16(file, entry.offset + 14));
        }
        entries.push_back(entry);
    }
    if (entries.empty()) return std::nullopt;
    // The smallest at least `size`, else the largest; of equal size the deepest.
    const auto side = [](const Entry& e) { return std::max(e.width, e.height); };
    // For size 48, sides 16, 32, 64 and 256 give 64; for size 512 none fits and 256 wins. Where
    // side and depth are both equal, min_element keeps the first in the directory.
    const auto better = [&](const Entry& a, const Entry& b) {
        const bool aFits = side(a) >= size;
        const bool bFits = side(b) >= size;
        if (aFits != bFits) return aFits;
        if (side(a) != side(b)) return aFits ? side(a) < side(b) : side(a) > side(b);
        return a.bits > b.bits;
    };
    const Entry chosen = *std::min_element(entries.begin(), entries.end(), better);
    const auto data = file.subspan(chosen.offset, chosen.bytes);
    if (data.size() >= 8 && data[0] == 0x89 && data[1] == 'P') return decodePng(data);
    return decodeDib(data);
}

}  // namespace thumbnailer
