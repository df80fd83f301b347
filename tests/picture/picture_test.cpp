// Picture loading: a BMP decodes whatever its file is called; anything else leaves the picture empty.
#include "platform/picture/picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdint>

namespace platform {
namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(LoadPicture, DecodesBmpFromContentNotName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage source(3, 2, QImage::Format_RGB32);
    source.fill(QColor(0, 0, 255));
    const QString path = dir.filePath(QStringLiteral("imsift.tmp"));  // the work file's kind of name
    ASSERT_TRUE(source.save(path, "BMP"));
    const QImage loaded = LoadPicture(bytesOf(path));
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.size(), QSize(3, 2));
    EXPECT_EQ(QColor(loaded.pixel(2, 1)), QColor(0, 0, 255));
}

TEST(LoadPicture, UndecodableOrNoBytesGiveAnEmptyPicture) {
    EXPECT_TRUE(LoadPicture(QByteArray("BM this is not a bitmap at all")).isNull());
    EXPECT_TRUE(LoadPicture(QByteArray()).isNull());
}

// An 8 x 4 RLE8 bitmap with four colours (0 a dark blue-grey, 1 red, 2 green) whose stream writes only three
// pixels: two of colour 1 at the bottom left, a jump (delta) of 3 right and 1 up, one of colour 2, then
// the end of the line and of the bitmap. Everything else is skipped.
QByteArray rle8Bitmap() {
    QByteArray bytes;
    const auto u16 = [&](int v) {
        for (int i = 0; i < 2; ++i) bytes.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const QByteArray stream("\x02\x01\x00\x02\x03\x01\x01\x02\x00\x00\x00\x01", 12);
    const std::uint32_t offBits = 14 + 40 + 4 * 4;
    bytes.append("BM");
    u32(offBits + static_cast<std::uint32_t>(stream.size()));
    u32(0);
    u32(offBits);
    u32(40);
    u32(8);
    u32(4);
    u16(1);
    u16(8);
    u32(1);  // BI_RLE8
    u32(static_cast<std::uint32_t>(stream.size()));
    u32(0);
    u32(0);
    u32(4);
    u32(0);
    for (const std::uint32_t bgr : {0x0A141Eu, 0xFF0000u, 0x00FF00u, 0x0000FFu}) u32(bgr);
    bytes.append(stream);
    return bytes;
}

TEST(LoadPicture, PixelsAnRleStreamSkipsShowTheBackgroundColour) {
    const QImage loaded = LoadPicture(rle8Bitmap());
    ASSERT_FALSE(loaded.isNull());
    ASSERT_EQ(loaded.size(), QSize(8, 4));
    const QColor background(0x0A, 0x14, 0x1E);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            QColor expected = background;
            if (y == 3 && x < 2) expected = QColor(0xFF, 0x00, 0x00);   // colour 1
            if (y == 2 && x == 5) expected = QColor(0x00, 0xFF, 0x00);  // colour 2, after the jump
            EXPECT_EQ(loaded.pixelColor(x, y), expected) << x << ", " << y;
        }
    }
}

// A one-picture ICO file of a `width` x `height` 32-bit icon, all pixels 0 (drawn by its mask alone).
QByteArray icon32(std::int32_t width, std::int32_t height) {
    QByteArray bytes;
    const auto u16 = [&](int v) {
        for (int i = 0; i < 2; ++i) bytes.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto colour = static_cast<std::uint32_t>(width) * 4 * static_cast<std::uint32_t>(height);
    const auto mask = static_cast<std::uint32_t>((width + 31) / 32 * 4 * height);
    u16(0), u16(1), u16(1);
    bytes.append(4, '\0');  // width and height 0 (256 or more), no colour count, reserved
    u16(1), u16(32), u32(40 + colour + mask), u32(22);
    u32(40), u32(static_cast<std::uint32_t>(width)), u32(static_cast<std::uint32_t>(2 * height));
    u16(1), u16(32);
    bytes.append(24, '\0');
    bytes.append(static_cast<qsizetype>(colour + mask), '\0');
    return bytes;
}

TEST(LoadPicture, EveryPathKeepsToTheReadersMemoryBound) {
    // A bound of 16 MiB: a 2048 x 2100 32-bit picture needs 17.2 MB, a 1024 x 1024 one 4 MiB.
    const int saved = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(16);
    QImage large(2048, 2100, QImage::Format_RGB32);
    large.fill(Qt::white);
    QByteArray largeBmp;
    {
        QBuffer out(&largeBmp);
        out.open(QIODevice::WriteOnly);
        large.save(&out, "BMP");
    }
    const struct {
        const char* what;
        QByteArray file;
        PictureStatus status;
    } cases[] = {
        {"a 32-bit icon past the bound (its colour rows read by hand)", icon32(2048, 2100),
         PictureStatus::TooLarge},
        {"a 32-bit icon within it", icon32(1024, 1024), PictureStatus::Ready},
        {"a bitmap past the bound", largeBmp, PictureStatus::TooLarge},
    };
    for (const auto& c : cases) {
        const LoadedPicture loaded = loadPicture(c.file);
        EXPECT_EQ(loaded.status, c.status) << c.what;
        EXPECT_EQ(loaded.image.isNull(), c.status != PictureStatus::Ready) << c.what;
    }
    QImageReader::setAllocationLimit(saved);
}

}  // namespace
}  // namespace platform
