// sampleBmpRows: the file and information headers read byte by byte, the colour table or the colour
// masks they name, then one row of pixels per target row, each unpacked to RGBA and averaged across.
#include "platform/picture/bmp_rows_sample.h"

#include <array>
#include <bit>
#include <optional>
#include <vector>

#include "engine/dib_layout.h"
#include "engine/little_endian.h"
#include "platform/picture/area_average.h"

namespace platform {
namespace {

using namespace engine::dib;
using engine::le::u16;
using engine::le::u32;

// Wider or higher than this is refused, so a row buffer stays small.
constexpr std::int64_t kLargestSide = std::int64_t{1} << 16;

// One colour mask: where its bits sit and how many there are, to widen a field to 8 bits.
struct Mask {
    std::uint32_t bits = 0;
    int shift = 0;
    int width = 0;
    explicit Mask(std::uint32_t m = 0) : bits(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        width = std::popcount(m);
    }
    std::uint8_t of(std::uint32_t pixel, std::uint8_t absent) const {
        if (width == 0) return absent;
        const std::uint32_t field = (pixel & bits) >> shift;
        const std::uint32_t top = (std::uint32_t{1} << width) - 1;
        return static_cast<std::uint8_t>(width >= 8 ? field >> (width - 8) : field * 255 / top);
    }
};

struct Layout {
    int width = 0;
    int height = 0;  // positive
    bool topDown = false;
    int bitCount = 0;
    std::int64_t pixelsAt = 0;
    std::int64_t stride = 0;
    std::vector<std::array<std::uint8_t, 4>> palette;  // RGBA
    Mask red, green, blue, alpha;
};

// The colour masks of a bitmap of 16 bits and more: its bit fields, from the header (V2 and later)
// or after it (moving `tableAt` past them), else the fixed ones of its bit count. False when the
// masks after the header cannot be read.
bool readMasks(ImageFileReader& file, std::span<const std::uint8_t> header, std::uint32_t compression,
               std::int64_t& tableAt, Layout& layout) {
    const std::uint32_t headerSize = u32(header.data());
    if (compression == kCompBitfields) {
        std::array<std::uint8_t, 4 * kMaskBytes> masks{};
        if (headerSize >= kV2Header) {
            std::copy_n(header.data() + kMasksAt,
                        std::min<std::size_t>(masks.size(), header.size() - kMasksAt), masks.begin());
        } else if (file.readAt(tableAt, std::span(masks).first(3 * kMaskBytes))) {
            tableAt += 3 * kMaskBytes;
        } else {
            return false;
        }
        layout.red = Mask(u32(&masks[0]));
        layout.green = Mask(u32(&masks[4]));
        layout.blue = Mask(u32(&masks[8]));
        if (headerSize >= kV3Header) layout.alpha = Mask(u32(&masks[12]));
    } else if (layout.bitCount == 16) {
        layout.red = Mask(0x7C00);
        layout.green = Mask(0x03E0);
        layout.blue = Mask(0x001F);
    } else if (layout.bitCount >= 24) {
        // As the system draws them, a plain 32-bit bitmap's fourth byte is not alpha.
        layout.red = Mask(0x00FF0000);
        layout.green = Mask(0x0000FF00);
        layout.blue = Mask(0x000000FF);
    }
    return true;
}

// The colour table of a bitmap of 8 bits or fewer at `tableAt`: `colours` entries (all the bit count
// allows when 0 or more), 3 bytes each after a core header; the entries it leaves out are black.
bool readPalette(ImageFileReader& file, std::int64_t tableAt, std::int64_t colours, bool core,
                 Layout& layout) {
    const int bits = layout.bitCount;
    const std::int64_t entries = colours > 0 && colours <= (1 << bits) ? colours : (1 << bits);
    const std::int64_t entrySize = core ? kCorePaletteEntry : kPaletteEntry;
    std::vector<std::uint8_t> table(static_cast<std::size_t>(entries * entrySize));
    if (!file.readAt(tableAt, table)) return false;
    layout.palette.assign(std::size_t{1} << bits, {0, 0, 0, 0xFF});
    for (std::int64_t i = 0; i < entries; ++i) {
        const std::uint8_t* e = &table[static_cast<std::size_t>(i * entrySize)];
        layout.palette[static_cast<std::size_t>(i)] = {e[2], e[1], e[0], 0xFF};
    }
    return true;
}

std::optional<Layout> readLayout(ImageFileReader& file) {
    // V4 and later headers hold the colour masks themselves, alpha included.
    std::array<std::uint8_t, static_cast<std::size_t>(kFileHeader + kV4Header)> head{};
    const auto fileHeader = static_cast<std::size_t>(kFileHeader);
    if (!file.readAt(0, std::span(head).first(fileHeader + 4))) return std::nullopt;
    if (head[0] != 'B' || head[1] != 'M') return std::nullopt;
    const std::uint32_t headerSize = u32(&head[fileHeader]);
    const bool core = headerSize == kCoreHeader;
    if (!core && (headerSize < kInfoHeader || headerSize > 1024)) return std::nullopt;
    const std::size_t known = std::min<std::size_t>(headerSize, kV4Header);
    if (!file.readAt(kFileHeader, std::span(head).subspan(fileHeader, known))) return std::nullopt;
    const std::uint8_t* h = &head[fileHeader];
    Layout layout;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t compression = kCompRgb;
    std::int64_t colours = 0;
    if (core) {
        width = u16(h + kCoreWidthAt);
        height = u16(h + kCoreHeightAt);
        layout.bitCount = u16(h + kCoreBitCountAt);
    } else {
        width = engine::le::i32(h + kWidthAt);
        height = engine::le::i32(h + kHeightAt);
        layout.bitCount = u16(h + kBitCountAt);
        compression = u32(h + kCompressionAt);
        colours = u32(h + kClrUsedAt);
    }
    layout.topDown = height < 0;
    height = height < 0 ? -height : height;
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return std::nullopt;
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    const int bits = layout.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
    if (compression != kCompRgb && !(compression == kCompBitfields && (bits == 16 || bits == 32)))
        return std::nullopt;
    layout.pixelsAt = u32(&head[kOffBitsAt]);
    layout.stride = rowStride(width, bits);

    std::int64_t tableAt = kFileHeader + headerSize;
    if (!readMasks(file, {h, known}, compression, tableAt, layout)) return std::nullopt;
    if (bits <= 8 && !readPalette(file, tableAt, colours, core, layout)) return std::nullopt;
    return layout;
}

// Unpacks one stored row into RGBA.
void unpackRow(const Layout& layout, const std::vector<std::uint8_t>& stored,
               std::vector<std::uint8_t>& rgba) {
    const int bits = layout.bitCount;
    for (int x = 0; x < layout.width; ++x) {
        std::uint8_t* out = &rgba[static_cast<std::size_t>(x) * 4];
        if (bits <= 8) {
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            const int shift = 8 - bits - static_cast<int>(bit % 8);
            const int index = (stored[bit / 8] >> shift) & ((1 << bits) - 1);
            const auto& colour = layout.palette[static_cast<std::size_t>(index)];
            std::copy(colour.begin(), colour.end(), out);
            continue;
        }
        const std::size_t at = static_cast<std::size_t>(x) * (bits / 8);
        std::uint32_t pixel = 0;
        for (int k = 0; k < bits / 8; ++k) pixel |= std::uint32_t{stored[at + k]} << (8 * k);
        out[0] = layout.red.of(pixel, 0);
        out[1] = layout.green.of(pixel, 0);
        out[2] = layout.blue.of(pixel, 0);
        out[3] = layout.alpha.of(pixel, 0xFF);
    }
}

}  // namespace

QSize sampledBmpSize(ImageFileReader& file) {
    const std::optional<Layout> layout = readLayout(file);
    return layout ? QSize(layout->width, layout->height) : QSize();
}

QImage sampleBmpRows(ImageFileReader& file, QSize target) {
    const std::optional<Layout> layout = readLayout(file);
    if (!layout || target.isEmpty() || target.width() > layout->width || target.height() > layout->height)
        return {};
    std::vector<std::uint8_t> stored(static_cast<std::size_t>(layout->stride));
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(layout->width) * 4);
    AreaAverage average({layout->width, layout->height}, target);
    for (int ty = 0; ty < target.height(); ++ty) {
        // The row in the middle of the band this target row stands for.
        const int y = static_cast<int>((2 * std::int64_t{ty} + 1) * layout->height / (2 * target.height()));
        const std::int64_t storedRow = layout->topDown ? y : layout->height - 1 - y;
        if (!file.readAt(layout->pixelsAt + storedRow * layout->stride, stored)) return {};
        unpackRow(*layout, stored, rgba);
        average.addRow(y, rgba);
    }
    return average.result();
}

}  // namespace platform
