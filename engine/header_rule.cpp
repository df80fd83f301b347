// The header rule: a BMP file header or a headerless DIB header is taken for a real image only
// when every field is one a writer would put there and the image fits the source. The fields
// that most false candidates fail (planes, bit count) are read and tested first.
#include "engine/header_rule.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>

#include "engine/avi_stream.h"
#include "engine/dib_layout.h"
#include "engine/little_endian.h"
#include "engine/rle_walk.h"
#include "engine/walk_heads.h"

namespace engine {
namespace {

using namespace dib;

// What a caller must see of a candidate before its header size says anything.
constexpr std::int64_t kHeaderlessMinimum = 16;
constexpr std::int64_t kFileMinimum = kFileHeader + 4;
// The bytes read first: the fields most false candidates fail.
constexpr std::size_t kLeadBytes = kHeaderlessLeadBytes;

constexpr std::int64_t kMaxDimension = 32768;
constexpr std::int64_t kMaxPelsPerMeter = 100000;
constexpr std::int64_t kMaxColoursAboveEight = 256;
// How far past its colour table a file may put its pixels.
constexpr std::int64_t kMaxPixelGap = 1024;
// How many bytes a file may count past its image.
constexpr std::int64_t kMaxFileSlack = 16;
// Some writers count padding bytes after the pixels in biSizeImage.
constexpr std::int64_t kMaxSizeImageSlack = 4;
// Resource data is aligned to at most 8 bytes; some compilers count the padding in its size.
constexpr std::int64_t kMaxHolderPadding = 7;

// Room for the longest header, or for a 40-byte header and its four masks.
using HeaderBytes = std::array<std::uint8_t, kV5Header>;

std::uint32_t u16At(const HeaderBytes& b, std::size_t k) { return le::u16(b.data() + k); }
std::uint32_t u32At(const HeaderBytes& b, std::size_t k) { return le::u32(b.data() + k); }
std::int64_t i32At(const HeaderBytes& b, std::size_t k) { return le::i32(b.data() + k); }

bool isRle(std::uint32_t comp) { return comp == kCompRle8 || comp == kCompRle4; }
bool hasMasks(std::uint32_t comp) { return comp == kCompBitfields || comp == kCompAlphaBitfields; }

bool isFileHeaderSize(std::int64_t bs) {
    return bs == kCoreHeader || bs == kInfoHeader || bs == kV2Header || bs == kV3Header || bs == kOs2Header ||
           bs == kV4Header || bs == kV5Header;
}
// No real headerless 64-byte header is known. The core header has too few fields to tell a
// picture from other data by itself: it is taken only where a holder confirms it.
bool isHeaderlessSize(std::int64_t bs) {
    return bs == kCoreHeader || bs == kInfoHeader || bs == kV2Header || bs == kV3Header || bs == kV4Header ||
           bs == kV5Header;
}

enum class Candidate { InFile, Headerless };

// What the rule knows of a candidate besides its bytes.
struct Context {
    Candidate candidate = Candidate::Headerless;
    std::optional<Holder> holder;
};

// Planes and bit count, from the first 16 bytes of the DIB header: most false candidates fail here.
bool planesAndBitCountHold(std::span<const std::uint8_t, kLeadBytes> lead, std::int64_t bs) {
    if (bs == kCoreHeader) {
        const auto bpp = le::u16(lead.data() + kCoreBitCountAt);
        return le::u16(lead.data() + kCorePlanesAt) == 1 && (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24);
    }
    const auto bpp = le::u16(lead.data() + kBitCountAt);
    return le::u16(lead.data() + kPlanesAt) == 1 &&
           (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32);
}
bool planesAndBitCountHold(const HeaderBytes& b, std::int64_t bs) {
    return planesAndBitCountHold(std::span<const std::uint8_t, kLeadBytes>(b.data(), kLeadBytes), bs);
}

struct DibFields {
    std::int64_t bs = 0;
    std::int64_t w = 0;
    std::int64_t h = 0;
    std::int64_t bpp = 0;
    std::uint32_t comp = kCompRgb;
    std::int64_t si = 0;
    std::int64_t xppm = 0;
    std::int64_t yppm = 0;
    std::int64_t clrUsed = 0;
    std::int64_t clrImp = 0;
};

DibFields readFields(const HeaderBytes& b, std::int64_t bs) {
    DibFields f;
    f.bs = bs;
    if (bs == kCoreHeader) {
        f.w = u16At(b, kCoreWidthAt);
        f.h = u16At(b, kCoreHeightAt);
        f.bpp = u16At(b, kCoreBitCountAt);
        return f;
    }
    f.w = i32At(b, kWidthAt);
    f.h = i32At(b, kHeightAt);
    f.bpp = u16At(b, kBitCountAt);
    f.comp = u32At(b, kCompressionAt);
    f.si = u32At(b, kSizeImageAt);
    f.xppm = i32At(b, kXPelsAt);
    f.yppm = i32At(b, kYPelsAt);
    f.clrUsed = u32At(b, kClrUsedAt);
    f.clrImp = u32At(b, kClrImportantAt);
    return f;
}

// Compression, dimensions, colour counts and resolution.
bool fieldsHold(const DibFields& f) {
    const bool compOk = f.comp == kCompRgb || (f.comp == kCompRle8 && f.bpp == 8) ||
                        (f.comp == kCompRle4 && f.bpp == 4) ||
                        (hasMasks(f.comp) && (f.bpp == 16 || f.bpp == 32) && f.bs != kOs2Header);
    if (!compOk) return false;
    if (f.w < 1 || f.w > kMaxDimension || f.h == 0 || f.h > kMaxDimension || f.h < -kMaxDimension)
        return false;
    if (f.h < 0 && isRle(f.comp)) return false;
    const std::int64_t most = f.bpp <= 8 ? std::int64_t{1} << f.bpp : kMaxColoursAboveEight;
    if (f.clrUsed > most || f.clrImp > most) return false;
    return f.xppm >= 0 && f.xppm <= kMaxPelsPerMeter && f.yppm >= 0 && f.yppm <= kMaxPelsPerMeter;
}

// One mask: zero, or a single run of 1-bits inside the low `bpp` bits.
bool maskIsRun(std::uint32_t mask, std::int64_t bpp) {
    if (bpp < 32 && (mask >> bpp) != 0) return false;
    if (mask == 0) return true;
    const std::uint64_t run = mask >> std::countr_zero(mask);
    return (run & (run + 1)) == 0;
}

// What the tests found of a DIB header.
struct Dib {
    DibFields f;
    std::int64_t rows = 0;
    std::int64_t s = 0;  // stride of a colour row
    std::int64_t pal = 0;
    std::int64_t mbytes = 0;
    std::int64_t pend = 0;
    std::int64_t pix = 0;
    std::int64_t andm = 0;
    std::int64_t ext = 0;
    bool icon = false;
};

// The pixel bytes and whether the header is an icon's; false when no case fits.
bool choosePixels(Dib& d, const Context& context, std::int64_t q, std::int64_t length) {
    const DibFields& f = d.f;
    const std::int64_t s1 = rowStride(f.w, 1);
    const std::int64_t full = d.s * d.rows;
    if (isRle(f.comp)) {
        if (f.si < 2 || f.si > 2 * f.w * d.rows + 2 * d.rows + 2) return false;
        d.pix = f.si;
        return true;
    }
    const bool inIconHolder = context.holder && context.holder->kind == HolderKind::Icon;
    // What a bitmap's holder holds is never an icon, whatever its height.
    const bool iconShape = context.candidate == Candidate::Headerless &&
                           !(context.holder && context.holder->kind == HolderKind::Bitmap) &&
                           f.bs == kInfoHeader && f.comp == kCompRgb && f.h > 0 && f.h % 2 == 0;
    const std::int64_t half = f.h / 2;
    const std::int64_t tableEnd = q + kInfoHeader + d.pal;
    const bool square = f.h == 2 * f.w;
    // A 32-bit icon carries its transparency in its alpha and may leave its AND mask out.
    const std::int64_t maskNeeded = f.bpp == 32 ? 0 : s1 * half;
    // Rows counted without their padding to 4 bytes, as some icon writers count them.
    const std::int64_t unpadded = (f.w * f.bpp + 7) / 8;
    const std::int64_t unpadded1 = (f.w + 7) / 8;
    // An icon's colour rows are the upper half; an AND mask of 1-bit rows follows them.
    const auto asIcon = [&] {
        d.icon = true;
        d.pix = d.s * half;
        d.andm = s1 * half;
        return true;
    };
    if (iconShape) {
        const bool b = f.si == 0 && (square || inIconHolder || tableEnd + full > length) &&
                       tableEnd + d.s * half + maskNeeded <= length;
        const bool c = f.bpp == 1 && square && f.si == full;
        if (b || c) return asIcon();
    }
    if (f.si == 0 || (f.si >= full && f.si <= full + kMaxSizeImageSlack)) {
        d.pix = std::max(full, f.si);
        return true;
    }
    if (iconShape && (f.si == d.s * half || f.si == (d.s + s1) * half || f.si == unpadded * half ||
                      f.si == (unpadded + unpadded1) * half))
        return asIcon();
    return false;
}

// The colour space of a V4 or V5 header, and where its profile ends.
bool colourSpaceHolds(Dib& d, const HeaderBytes& b) {
    if (d.f.bs < kV4Header) return true;
    const auto space = u32At(b, kColourSpaceAt);
    if (space != kSpaceCalibrated && space != kSpaceDeviceRgb && space != kSpaceDeviceCmyk &&
        space != kSpaceSrgb && space != kSpaceWindows && space != kSpaceLinked && space != kSpaceEmbedded)
        return false;
    if (d.f.bs < kV5Header) return true;
    const auto intent = u32At(b, kIntentAt);
    if ((intent != kIntentNone && intent != kIntentBusiness && intent != kIntentGraphics &&
         intent != kIntentImages && intent != kIntentAbsolute) ||
        u32At(b, kV5ReservedAt) != 0)
        return false;
    if (space == kSpaceLinked || space == kSpaceEmbedded) {
        const std::int64_t offset = u32At(b, kProfileDataAt);
        const std::int64_t size = u32At(b, kProfileSizeAt);
        if (size == 0 || offset < d.f.bs) return false;
        d.pend = offset + size;
    }
    return true;
}

// The colour masks of a bit-fields image.
bool masksHold(Dib& d, const HeaderBytes& b, std::int64_t q, std::int64_t length) {
    if (!hasMasks(d.f.comp)) return true;
    const std::int64_t count = d.f.comp == kCompAlphaBitfields || d.f.bs >= kV3Header ? 4 : 3;
    if (d.f.bs == kInfoHeader) {
        d.mbytes = count * kMaskBytes;
        if (q + kInfoHeader + d.mbytes > length) return false;
    }
    std::array<std::uint32_t, 4> masks{};
    for (std::int64_t i = 0; i < count; ++i) {
        masks[static_cast<std::size_t>(i)] = u32At(b, kMasksAt + static_cast<std::size_t>(i * kMaskBytes));
        if (!maskIsRun(masks[static_cast<std::size_t>(i)], d.f.bpp)) return false;
    }
    if (masks[0] == 0 || masks[1] == 0 || masks[2] == 0) return false;
    for (std::size_t i = 0; i < masks.size(); ++i)
        for (std::size_t j = i + 1; j < masks.size(); ++j)
            if ((masks[i] & masks[j]) != 0) return false;
    return true;
}

// Every test of the DIB header at `q`, of size `bs`, whose first 16 bytes are in `b`;
// reads the rest of the header itself.
std::optional<Dib> checkDib(const SourceView& source, std::int64_t q, std::int64_t bs, HeaderBytes& b,
                            const Context& context, std::int64_t length) {
    // The rest of the header, and for a 40-byte header the masks that may follow it.
    const auto want = static_cast<std::size_t>(std::max<std::int64_t>(bs, kInfoHeader + 4 * kMaskBytes));
    source.read(q + static_cast<std::int64_t>(kLeadBytes),
                std::span<std::uint8_t>(b.data() + kLeadBytes, want - kLeadBytes));
    Dib d;
    d.f = readFields(b, bs);
    if (!fieldsHold(d.f)) return std::nullopt;

    d.rows = d.f.h < 0 ? -d.f.h : d.f.h;
    d.s = rowStride(d.f.w, d.f.bpp);
    const std::int64_t ncol =
        d.f.clrUsed != 0 ? d.f.clrUsed : (d.f.bpp <= 8 ? std::int64_t{1} << d.f.bpp : 0);
    d.pal = ncol * (bs == kCoreHeader ? kCorePaletteEntry : kPaletteEntry);
    if (!choosePixels(d, context, q, length)) return std::nullopt;
    if (!colourSpaceHolds(d, b) || !masksHold(d, b, q, length)) return std::nullopt;
    return d;
}

RleShape rleShape(const Dib& d) { return {d.s * 8 / d.f.bpp, d.rows, d.f.bpp}; }

// The RLE test of a DIB header at `q` whose stream starts at `start`: no other RLE header starts
// between them (in the colour table, the gap, a profile), and the stream walks cleanly.
bool rleHolds(const SourceView& source, std::int64_t q, std::int64_t start, const Dib& d) {
    return !headStartsIn(source, q + 1, start, WalkHead::Rle) &&
           rleWalksCleanly(source, start, d.pix, rleShape(d));
}

ValidatedImage describe(const Dib& d, ImageKind kind) {
    ValidatedImage v;
    v.kind = kind;
    v.headerSize = static_cast<std::int32_t>(d.f.bs);
    v.width = static_cast<std::int32_t>(d.f.w);
    v.storedHeight = static_cast<std::int32_t>(d.f.h);
    v.bitCount = static_cast<std::int16_t>(d.f.bpp);
    v.compression = static_cast<std::int32_t>(d.f.comp);
    v.sizeField = d.f.si;
    v.extent = d.ext;
    v.pixelOffset = d.f.bs + d.mbytes + d.pal;
    v.pixelBytes = d.pix;
    v.andMaskBytes = d.andm;
    return v;
}

}  // namespace

std::optional<ValidatedImage> validateFileHeader(const SourceView& source, std::int64_t p) {
    const std::int64_t length = source.length();
    if (p < 0 || p > length - kFileMinimum) return std::nullopt;
    // The file header and the DIB header's first fields in one read.
    std::array<std::uint8_t, kFileHeader + kLeadBytes> file{};
    source.read(p, file);
    if (file[0] != 'B' || file[1] != 'M') return std::nullopt;
    HeaderBytes b{};
    std::copy_n(file.begin() + kFileHeader, kLeadBytes, b.begin());
    const std::int64_t q = p + kFileHeader;
    const std::int64_t bs = u32At(b, 0);
    if (!isFileHeaderSize(bs)) return std::nullopt;

    if (!planesAndBitCountHold(b, bs)) return std::nullopt;
    auto d = checkDib(source, q, bs, b, Context{Candidate::InFile, std::nullopt}, length);
    if (!d) return std::nullopt;
    // bfSize and bfOffBits, unsigned.
    const auto fileField = [&file](std::size_t k) {
        return static_cast<std::int64_t>(le::u32(file.data() + k));
    };
    const std::int64_t bfSize = fileField(2);
    const std::int64_t bfOffBits = fileField(10);

    // The pixels follow the colour table, closely or after the profile; never inside the header.
    const std::int64_t hdrEnd = kFileHeader + bs + d->mbytes + d->pal;
    if (bfOffBits < hdrEnd) return std::nullopt;
    if (bfOffBits > hdrEnd + kMaxPixelGap && !(d->pend > 0 && bfOffBits <= kFileHeader + d->pend))
        return std::nullopt;
    const std::int64_t end = std::max(bfOffBits + d->pix, kFileHeader + d->pend);
    if (bfSize != 0 && (bfSize < end || bfSize > end + kMaxFileSlack)) return std::nullopt;
    d->ext = bfSize != 0 ? bfSize : end;
    if (d->ext > length - p) return std::nullopt;
    if (isRle(d->f.comp) && !rleHolds(source, q, p + bfOffBits, *d)) return std::nullopt;

    ValidatedImage v = describe(*d, ImageKind::File);
    v.sizeField = bfSize;
    v.pixelOffset = bfOffBits - kFileHeader;
    return v;
}

bool headerlessLeadHolds(std::span<const std::uint8_t, kHeaderlessLeadBytes> lead) {
    const std::int64_t bs = le::u32(lead.data());
    return isHeaderlessSize(bs) && planesAndBitCountHold(lead, bs);
}

namespace {

// The information method's test, asking `holderOf()` what holds the candidate only once its
// first fields pass: most candidates fail there, and the question costs a lookup.
template <typename HolderOf>
std::optional<ValidatedImage> validateHeaderless(const SourceView& source, std::int64_t q,
                                                 HolderOf holderOf) {
    const std::int64_t length = source.length();
    if (q < 0 || q > length - kHeaderlessMinimum) return std::nullopt;
    HeaderBytes b{};
    source.read(q, std::span<std::uint8_t>(b.data(), kLeadBytes));
    const std::int64_t bs = u32At(b, 0);
    if (!headerlessLeadHolds(std::span<const std::uint8_t, kLeadBytes>(b.data(), kLeadBytes)) ||
        bs > length - q)
        return std::nullopt;
    const std::optional<Holder> holder = holderOf();
    if (bs == kCoreHeader && !(holder && holder->kind == HolderKind::Bitmap)) return std::nullopt;

    auto d = checkDib(source, q, bs, b, Context{Candidate::Headerless, holder}, length);
    if (!d) return std::nullopt;
    d->ext = std::max(bs + d->mbytes + d->pal + d->pix + d->andm, d->pend);
    // An icon without room for its AND mask has none: a 32-bit icon at the source's end (its
    // alpha carries the transparency), or any icon whose holder ends before the mask would.
    if (d->icon && d->andm > 0) {
        const std::int64_t room = holder ? std::min(holder->bytes, length - q) : length - q;
        if (d->ext > room && d->ext - d->andm <= room && (d->f.bpp == 32 || holder)) {
            d->ext -= d->andm;
            d->andm = 0;
        }
    }
    if (d->ext > length - q) return std::nullopt;
    // The holder's size is the core header's only evidence beyond its few fields: it must be the
    // image's, give or take the padding to the next resource.
    if (bs == kCoreHeader &&
        !(holder && holder->bytes >= d->ext && holder->bytes <= d->ext + kMaxHolderPadding))
        return std::nullopt;
    // A stream format is taken for a bitmap, never for an icon: the check, which reads before
    // the header, is made for bitmaps alone.
    if (!d->icon && isAviStreamFormat(source, q)) return std::nullopt;
    if (isRle(d->f.comp) && !rleHolds(source, q, q + bs + d->mbytes + d->pal, *d)) return std::nullopt;
    return describe(*d, d->icon ? ImageKind::Icon : ImageKind::Bitmap);
}

}  // namespace

std::optional<ValidatedImage> validateInfoHeader(const SourceView& source, std::int64_t q,
                                                 const std::optional<Holder>& holder) {
    return validateHeaderless(source, q, [&holder] { return holder; });
}

std::optional<ValidatedImage> validateInfoHeader(const SourceView& source, std::int64_t q,
                                                 const ResourceMap& resources) {
    return validateHeaderless(source, q, [&] { return pictureHolderAt(resources, q); });
}

}  // namespace engine
