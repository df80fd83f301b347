// Thumbnails: fitted at the picture's proportions, small pictures enlarged by a whole factor with crisp
// pixels, transparency over the checkerboard, and no image for what cannot or should not be decoded.
#include "platform/gui/thumbnail.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <vector>

namespace platform {
namespace {

std::vector<std::uint8_t> pngBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "PNG"));
    return {bytes.begin(), bytes.end()};
}

QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB32) {
    QImage picture(width, height, format);
    picture.fill(colour);
    return picture;
}

TEST(Thumbnail, FitsTheBoxAtThePicturesProportions) {
    struct Case {
        int width;
        int height;
        QSize expected;
    };
    for (const Case& c : {Case{16, 16, {96, 96}}, Case{48, 48, {96, 96}}, Case{40, 20, {80, 40}},
                          Case{200, 100, {96, 48}}, Case{1000, 1, {96, 1}}, Case{30, 60, {30, 60}}}) {
        const Thumbnail thumbnail = makeThumbnail(pngBytes(filled(c.width, c.height, Qt::red)), {96, 96});
        ASSERT_EQ(thumbnail.status, ThumbnailStatus::Ready) << c.width << "x" << c.height;
        EXPECT_EQ(thumbnail.image.size(), c.expected) << c.width << "x" << c.height;
    }
}

TEST(Thumbnail, EnlargedPixelsStaySquareAndTransparencyShowsTheCheckerboard) {
    QImage picture = filled(2, 2, Qt::blue, QImage::Format_ARGB32);
    picture.setPixelColor(1, 1, QColor(0, 0, 0, 0));
    const Thumbnail thumbnail = makeThumbnail(pngBytes(picture), {96, 96});
    ASSERT_EQ(thumbnail.status, ThumbnailStatus::Ready);
    EXPECT_FALSE(thumbnail.image.hasAlphaChannel());
    // Each pixel is a 48 x 48 square: the blue ones whole to their edge, the clear one the light ground.
    EXPECT_EQ(thumbnail.image.pixelColor(47, 47), QColor(Qt::blue));
    EXPECT_EQ(thumbnail.image.pixelColor(48, 0), QColor(Qt::blue));
    for (const QPoint at : {QPoint(48, 48), QPoint(95, 95), QPoint(60, 50)}) {
        const QColor ground = thumbnail.image.pixelColor(at);
        EXPECT_TRUE(ground == QColor(0xFF, 0xFF, 0xFF) || ground == QColor(0xD8, 0xD8, 0xD8))
            << at.x() << "," << at.y() << " " << ground.name().toStdString();
    }
}

TEST(Thumbnail, UndecodableAndHugePicturesGiveNoImage) {
    const std::vector<std::uint8_t> noise(300, 0x5A);
    EXPECT_EQ(makeThumbnail(noise, {96, 96}).status, ThumbnailStatus::Undecodable);
    EXPECT_EQ(makeThumbnail({}, {96, 96}).status, ThumbnailStatus::Undecodable);
    // Just over the limit, small as a file: one colour.
    const Thumbnail thumbnail = makeThumbnail(pngBytes(filled(2100, 2100, Qt::green)), {96, 96});
    EXPECT_EQ(thumbnail.status, ThumbnailStatus::TooLarge);
    EXPECT_TRUE(thumbnail.image.isNull());
}

}  // namespace
}  // namespace platform
