// withIconMask: the first directory entry's DIB, its mask rows bottom-up after the colour rows.
#include "platform/picture/icon_mask.h"

#include <QIODevice>
#include <cstdint>
#include <optional>

#include "engine/dib_layout.h"
#include "engine/icon_file.h"
#include "engine/little_endian.h"
#include "platform/picture/decode_limit.h"

namespace platform {
namespace {

// ICONDIR and the first ICONDIRENTRY, whose last field is where the icon's DIB starts.
constexpr auto kDirectoryBytes = static_cast<qint64>(engine::kIconFileHeaderSize);
constexpr qsizetype kDibOffsetAt = static_cast<qsizetype>(engine::kIconFileHeaderSize) - 4;
constexpr std::int64_t kLargestSide = 32768;

std::uint32_t u32At(const QByteArray& bytes, qsizetype at) {
    return engine::le::u32(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at);
}

std::uint16_t u16At(const QByteArray& bytes, qsizetype at) {
    return engine::le::u16(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at);
}

QByteArray readAt(QIODevice& file, qint64 at, qint64 count) {
    if (!file.seek(at)) return {};
    QByteArray bytes = file.read(count);
    return bytes.size() == count ? bytes : QByteArray();
}

bool anyAlpha(const QImage& argb) {
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 0) return true;
        }
    }
    return false;
}

// Where an icon's parts lie in its ICO file.
struct IconDib {
    std::int64_t width = 0;
    std::int64_t rows = 0;  // the picture's height: half the stored one
    std::int64_t bits = 0;
    qint64 pixelsAt = 0;
    qint64 maskAt = 0;
    std::int64_t maskStride = 0;
};

std::optional<IconDib> iconDibOf(QIODevice& file) {
    const QByteArray directory = readAt(file, 0, kDirectoryBytes);
    if (directory.isEmpty() || u16At(directory, 0) != 0 || u16At(directory, 2) != engine::kIconFileType ||
        u16At(directory, 4) < 1)
        return std::nullopt;
    const qint64 dibAt = u32At(directory, kDibOffsetAt);
    const QByteArray header = readAt(file, dibAt, engine::dib::kInfoHeader);
    if (header.isEmpty()) return std::nullopt;
    const std::int64_t headerSize = u32At(header, 0);
    const auto width =
        static_cast<std::int64_t>(static_cast<std::int32_t>(u32At(header, engine::dib::kWidthAt)));
    const auto storedHeight =
        static_cast<std::int64_t>(static_cast<std::int32_t>(u32At(header, engine::dib::kHeightAt)));
    const std::int64_t bits = u16At(header, engine::dib::kBitCountAt);
    const std::int64_t clrUsed = u32At(header, engine::dib::kClrUsedAt);
    if (headerSize < engine::dib::kInfoHeader ||
        u32At(header, engine::dib::kCompressionAt) != engine::dib::kCompRgb || width < 1 ||
        width > kLargestSide || storedHeight < 2 || storedHeight % 2 != 0 ||
        storedHeight > 2 * kLargestSide || bits < 1 || bits > 32)
        return std::nullopt;
    IconDib dib;
    dib.width = width;
    dib.rows = storedHeight / 2;
    dib.bits = bits;
    const std::int64_t colours =
        bits <= 8 ? (clrUsed > 0 && clrUsed <= 256 ? clrUsed : std::int64_t{1} << bits) : 0;
    dib.pixelsAt = dibAt + headerSize + colours * engine::dib::kPaletteEntry;
    dib.maskAt = dib.pixelsAt + engine::dib::rowStride(width, bits) * dib.rows;
    dib.maskStride = engine::dib::rowStride(width, 1);
    return dib;
}

// A 32-bit icon's colour rows as stored, alpha included; null when the file holds less. Read a row
// at a time, so the picture is the only full-size thing in memory.
QImage colourOf32Bit(QIODevice& file, const IconDib& dib) {
    QImage picture(static_cast<int>(dib.width), static_cast<int>(dib.rows), QImage::Format_ARGB32);
    if (picture.isNull()) return {};
    const qint64 rowBytes = dib.width * 4;
    for (std::int64_t y = 0; y < dib.rows; ++y) {
        const QByteArray row = readAt(file, dib.pixelsAt + (dib.rows - 1 - y) * rowBytes, rowBytes);
        if (row.isEmpty()) return {};
        const auto* from = reinterpret_cast<const std::uint8_t*>(row.constData());
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(static_cast<int>(y)));
        for (std::int64_t x = 0; x < dib.width; ++x) {
            line[x] = qRgba(from[4 * x + 2], from[4 * x + 1], from[4 * x], from[4 * x + 3]);
        }
    }
    return picture;
}

// Sets each pixel's alpha from the mask (stored bottom-up like the colour rows): a set bit lets the
// ground show. Without the mask's bytes every pixel is opaque.
void applyMask(QImage& picture, QIODevice& file, const IconDib& dib) {
    const QByteArray mask = readAt(file, dib.maskAt, dib.maskStride * dib.rows);
    for (std::int64_t y = 0; y < dib.rows; ++y) {
        const char* maskRow =
            mask.isEmpty() ? nullptr : mask.constData() + (dib.rows - 1 - y) * dib.maskStride;
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(static_cast<int>(y)));
        for (std::int64_t x = 0; x < dib.width; ++x) {
            const bool clear =
                maskRow != nullptr && (static_cast<std::uint8_t>(maskRow[x / 8]) & (0x80 >> (x % 8))) != 0;
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), clear ? 0 : 255);
        }
    }
}

}  // namespace

QSize iconPictureSize(QIODevice& file) {
    const std::optional<IconDib> dib = iconDibOf(file);
    if (!dib) return {};
    return {static_cast<int>(dib->width), static_cast<int>(dib->rows)};
}

QImage withIconMask(const QImage& decoded, QIODevice& file) {
    const std::optional<IconDib> dib = iconDibOf(file);
    if (!dib) return decoded;
    // The colour rows and the masked picture are 32-bit pixels of the icon's full size.
    if (!fitsDecodeLimit(dib->width, dib->rows)) return {};
    if (dib->bits == 32) {
        // Drawn by its alpha where it has one; the reader has honoured that, but it fails on an icon kept
        // without its mask, and it multiplies the colours by an alpha that is all zero.
        if (!decoded.isNull() && anyAlpha(decoded.convertToFormat(QImage::Format_ARGB32))) return decoded;
        QImage picture = colourOf32Bit(file, *dib);
        if (picture.isNull()) return decoded;
        if (!anyAlpha(picture)) applyMask(picture, file, *dib);
        return picture;
    }
    if (decoded.isNull() || decoded.width() != dib->width || decoded.height() != dib->rows) return decoded;
    QImage picture = decoded.convertToFormat(QImage::Format_ARGB32);
    applyMask(picture, file, *dib);
    return picture;
}

}  // namespace platform
