// Thumbnails: fitted at the picture's proportions, small pictures enlarged by a whole factor with crisp
// pixels, transparency over the checkerboard, and no image for what cannot or should not be decoded.
#include "platform/picture/thumbnail.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <vector>

#include "samples/bmp_maker.h"
#include "tests/support/dib_builder.h"
#include "tests/support/png_builder.h"

namespace platform {
namespace {

std::vector<std::uint8_t> pngBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // This is EXPECT because gtest's ASSERT macros need a function that returns void. After a
    // failed save the bytes written so far are still returned, and the test is marked as failed.
    EXPECT_TRUE(picture.save(&buffer, "PNG"));
    return {bytes.begin(), bytes.end()};
}

// The default format has no alpha, so a case that wants transparent pixels must ask for ARGB32.
// The fill is needed because a new QImage of a given size has uninitialised pixels.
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
    // For a 96 x 96 box, 40 x 20 could grow 2.4 times but takes the whole factor 2, giving 80 x
    // 40; 30 x 60 could grow 1.6 times and so stays as it is. Larger pictures shrink by the exact
    // ratio: 200 x 100 becomes 96 x 48. 1000 x 1 would be about 0.1 high and is held at 1.
    for (const Case& c : {Case{16, 16, {96, 96}}, Case{48, 48, {96, 96}}, Case{40, 20, {80, 40}},
                          Case{200, 100, {96, 48}}, Case{1000, 1, {96, 1}}, Case{30, 60, {30, 60}}}) {
        const Thumbnail thumbnail = makeThumbnail(pngBytes(filled(c.width, c.height, Qt::red)), {96, 96});
        ASSERT_EQ(thumbnail.status, ThumbnailStatus::Ready) << c.width << "x" << c.height;
        EXPECT_EQ(thumbnail.image.size(), c.expected) << c.width << "x" << c.height;
    }
}

TEST(Thumbnail, EnlargedPixelsStaySquareAndTransparencyShowsTheCheckerboard) {
    QImage picture = filled(2, 2, Qt::blue, QImage::Format_ARGB32);
    // Only the bottom right pixel is clear. Its colour is black, so a result that merely dropped
    // the alpha would show black there and fail the checks below.
    picture.setPixelColor(1, 1, QColor(0, 0, 0, 0));
    const Thumbnail thumbnail = makeThumbnail(pngBytes(picture), {96, 96});
    ASSERT_EQ(thumbnail.status, ThumbnailStatus::Ready);
    EXPECT_FALSE(thumbnail.image.hasAlphaChannel());
    // Each pixel is a 48 x 48 square: the blue ones whole to their edge, the clear one the light ground.
    EXPECT_EQ(thumbnail.image.pixelColor(47, 47), QColor(Qt::blue));
    // Column 48, row 0 is the first column of the top right pixel, so a smooth enlargement or a
    // shifted edge would show here.
    EXPECT_EQ(thumbnail.image.pixelColor(48, 0), QColor(Qt::blue));
    // Either of the two checkerboard colours is accepted, so the points do not depend on where its
    // squares begin.
    for (const QPoint at : {QPoint(48, 48), QPoint(95, 95), QPoint(60, 50)}) {
        const QColor ground = thumbnail.image.pixelColor(at);
        EXPECT_TRUE(ground == QColor(0xFF, 0xFF, 0xFF) || ground == QColor(0xD8, 0xD8, 0xD8))
            << at.x() << "," << at.y() << " " << ground.name().toStdString();
    }
}

// Tells whether every pixel of the thumbnail is the checkerboard's, as a wholly transparent picture's are.
bool showsOnlyTheCheckerboard(const QImage& thumbnail) {
    for (int y = 0; y < thumbnail.height(); ++y) {
        for (int x = 0; x < thumbnail.width(); ++x) {
            // The mask drops the alpha byte, which QImage reports as 0xFF for opaque formats, so
            // only the colour is compared. An image with no pixels would pass, which is why
            // callers assert Ready first.
            const QRgb pixel = thumbnail.pixel(x, y) & 0xFFFFFF;
            if (pixel != 0xFFFFFF && pixel != 0xD8D8D8) return false;
        }
    }
    return true;
}

TEST(Thumbnail, EveryColourTypeWithATransparentColourShowsTheCheckerboard) {
    using testsupport::Bytes;
    using testsupport::pngChunk;
    // Each picture is one colour, and tRNS names that colour (or palette entry) as transparent.
    struct Case {
        const char* what;
        testsupport::PngFields fields;
        // Packed samples alone, with no filter bytes: a row of 256 one-bit pixels is 32 bytes, a
        // row of 40 eight-bit ones is 40.
        Bytes rows;
        std::vector<Bytes> chunks;
    };
    // Builds a picture of one colour from the bytes of one pixel, such as 400 times a two-byte
    // grey for 20 x 20.
    auto repeated = [](const Bytes& unit, std::size_t times) {
        Bytes bytes;
        for (std::size_t i = 0; i < times; ++i) bytes.insert(bytes.end(), unit.begin(), unit.end());
        return bytes;
    };
    // Two entries. The palette cases store index 0 throughout, and their one-byte tRNS gives entry
    // 0 an alpha of 0; entries beyond the end of tRNS stay opaque. For grey and RGB, tRNS instead
    // holds two bytes per sample, high byte first, even at 8 bits.
    const Bytes palette = pngChunk("PLTE", {1, 2, 3, 200, 200, 200});
    const Case cases[] = {
        {"grey, 1 bit, 256 x 256", {256, 256, 1, 0}, Bytes(32 * 256, 0), {pngChunk("tRNS", {0, 0})}},
        {"grey, 8 bits", {40, 40, 8, 0}, Bytes(40 * 40, 0x40), {pngChunk("tRNS", {0, 0x40})}},
        {"grey, 16 bits", {20, 20, 16, 0}, repeated({0x12, 0x34}, 400), {pngChunk("tRNS", {0x12, 0x34})}},
        {"RGB, 8 bits",
         {30, 30, 8, 2},
         repeated({10, 20, 30}, 900),
         {pngChunk("tRNS", {0, 10, 0, 20, 0, 30})}},
        {"palette, 8 bits", {30, 30, 8, 3}, Bytes(900, 0), {palette, pngChunk("tRNS", {0})}},
        {"palette, 1 bit, 256 x 256", {256, 256, 1, 3}, Bytes(32 * 256, 0), {palette, pngChunk("tRNS", {0})}},
    };
    for (const Case& c : cases) {
        const Bytes png = testsupport::pngOfRows(c.fields, c.rows, c.chunks);
        // The two boxes lead to different scaling: 256 x 256 shrinks in the first and keeps its
        // size in the second, while 40 x 40 grows to 80 and to 280.
        for (const QSize box : {QSize(96, 96), QSize(300, 300)}) {
            const Thumbnail thumbnail = makeThumbnail(png, box);
            ASSERT_EQ(thumbnail.status, ThumbnailStatus::Ready) << c.what;
            EXPECT_TRUE(showsOnlyTheCheckerboard(thumbnail.image)) << c.what << " in " << box.width();
        }
    }
}

// A file in memory that counts what is read of it.
class CountingFile final : public ImageFileReader {
  public:
    explicit CountingFile(const std::vector<std::uint8_t>& bytes) : m_file(bytes) {}
    std::int64_t size() const override { return m_file.size(); }
    bool readAt(std::int64_t offset, std::span<std::uint8_t> into) override {
        // The requested length is counted before the read, so repeated and failed reads count too,
        // and the total can exceed the file's size.
        bytesRead += static_cast<std::int64_t>(into.size());
        return m_file.readAt(offset, into);
    }
    std::int64_t bytesRead = 0;

  private:
    MemoryImageFile m_file;
};

// Tells whether `pixel` is within a few steps of `expected` in each channel.
bool near(QColor pixel, QColor expected) {
    // The margin is 24 per channel, so a green of 160 passes from 136 to 184. That is far less
    // than the distance between the sample colours: red and yellow are 220 apart in green. Alpha
    // is not compared.
    return std::abs(pixel.red() - expected.red()) <= 24 && std::abs(pixel.green() - expected.green()) <= 24 &&
           std::abs(pixel.blue() - expected.blue()) <= 24;
}

TEST(Thumbnail, LargeBitmapsAreReadAtThumbnailSizeOneRowOfTheFileForEachRowOfIt) {
    // The sample pictures' quarters: red, green / blue, yellow (1-bit: white, black / black, black).
    struct Case {
        const char* what;
        int width, height, bitCount;
        samples::RowOrder order;
        // In the order top left, top right, bottom left, bottom right, as the points in `at`
        // below. The top-down case expects the same order as the bottom-up ones, so a picture read
        // upside down fails.
        QColor quarters[4];
    };
    const QColor red(255, 0, 0), green(0, 160, 0), blue(0, 0, 255), yellow(255, 220, 0);
    const Case cases[] = {
        {"1920 x 1200, 24-bit, 6.9 MB",
         1920,
         1200,
         24,
         samples::RowOrder::BottomUp,
         {red, green, blue, yellow}},
        {"3000 x 2000, 32-bit", 3000, 2000, 32, samples::RowOrder::BottomUp, {red, green, blue, yellow}},
        {"2400 x 2000, 8-bit, top-down",
         2400,
         2000,
         8,
         samples::RowOrder::TopDown,
         {red, green, blue, yellow}},
        {"8000 x 7000, 1-bit, 56 megapixels",
         8000,
         7000,
         1,
         samples::RowOrder::BottomUp,
         {Qt::white, Qt::black, Qt::black, Qt::black}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bmp = samples::makeBmpFile(c.width, c.height, c.bitCount, c.order);
        CountingFile file(bmp);
        const Thumbnail thumbnail = makeThumbnail(file, {96, 96});
        // ASSERT leaves the whole test here, as the pixel checks below would make no sense on an
        // empty image.
        ASSERT_EQ(thumbnail.status, ThumbnailStatus::Ready) << c.what;
        const QImage& image = thumbnail.image;
        EXPECT_EQ(image.width(), 96) << c.what;
        EXPECT_NEAR(image.height(), 96.0 * c.height / c.width, 1.0) << c.what;
        // The points lie well inside their quarters, away from blended edges. For a 96 x 60
        // thumbnail they are (24, 7), (72, 7), (12, 52) and (72, 52).
        const QPoint at[4] = {{image.width() / 4, image.height() / 8},
                              {image.width() * 3 / 4, image.height() / 8},
                              {image.width() / 8, image.height() * 7 / 8},
                              {image.width() * 3 / 4, image.height() * 7 / 8}};
        for (int q = 0; q < 4; ++q) {
            EXPECT_TRUE(near(image.pixelColor(at[q]), c.quarters[q]))
                << c.what << ", quarter " << q << ": " << image.pixelColor(at[q]).name().toStdString();
        }
        // Headers, colour table and one stored row per thumbnail row: far less than the file.
        const std::int64_t stride = (std::int64_t{c.width} * c.bitCount + 31) / 32 * 4;
        // The first term leaves room for reading the headers and a full table of 256 colours four
        // times, 4312 bytes. With 1920 x 1200 at 24 bits, 60 rows of 5760 bytes bring the limit to
        // 349,912 bytes.
        EXPECT_LE(file.bytesRead, 4 * (14 + 40 + 1024) + image.height() * stride) << c.what;
    }
}

TEST(Thumbnail, LargeBitmapsWithColourMasksOrACoreHeaderAreReadInTheirColours) {
    // Each a single colour in more than 4 MiB, so its rows are sampled; masks that swap red and blue
    // show whether they were read from the header.
    struct Case {
        const char* what;
        testsupport::DibFields fields;
        std::vector<std::uint8_t> pixel;  // one pixel's stored bytes
        QColor colour;
    };
    // Pixel bytes are stored low byte first. {0x00, 0x7C} is 0x7C00, full red in 5-5-5, but a half
    // red, half green mix if taken for 5-6-5. In the V4 case FF 00 00 FF puts 0xFF under the red
    // mask 0x000000FF; in the usual blue, green, red order it would come out blue.
    const Case cases[] = {
        {"16-bit, 5-6-5 masks after a 40-byte header",
         {.width = 2048,
          .height = 1100,
          .bitCount = 16,
          .compression = 3,
          .masks = {0xF800, 0x07E0, 0x001F, 0}},
         {0x1F, 0x00},
         Qt::blue},
        {"16-bit, no masks: 5-5-5", {.width = 2048, .height = 1100, .bitCount = 16}, {0x00, 0x7C}, Qt::red},
        {"32-bit V4, red and blue swapped by its masks",
         {.size = 108,
          .width = 1100,
          .height = 1100,
          .bitCount = 32,
          .compression = 3,
          .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
         {0xFF, 0x00, 0x00, 0xFF},
         Qt::red},
        {"24-bit core header",
         {.size = 12, .width = 1500, .height = 1000, .bitCount = 24},
         {0, 160, 0},
         QColor(0, 160, 0)},
    };
    for (const Case& c : cases) {
        // The row lengths here are 4096, 4400 and 4500 bytes, already multiples of four, so the
        // pixels fill the rows without padding.
        const std::int64_t stride = testsupport::stride(c.fields.width, c.fields.bitCount);
        testsupport::Bytes pixels(static_cast<std::size_t>(stride * c.fields.height));
        for (std::int64_t y = 0; y < c.fields.height; ++y) {
            for (std::int64_t x = 0; x < c.fields.width; ++x) {
                std::copy(c.pixel.begin(), c.pixel.end(),
                          pixels.begin() + static_cast<std::ptrdiff_t>(y * stride + x * std::ssize(c.pixel)));
            }
        }
        const Thumbnail thumbnail = makeThumbnail(testsupport::bmpFile(c.fields, pixels), {96, 96});
        ASSERT_EQ(thumbnail.status, ThumbnailStatus::Ready) << c.what;
        EXPECT_EQ(thumbnail.image.width(), 96) << c.what;
        // The picture has a single colour, so one point is enough, and the row order does not
        // matter.
        const QColor centre = thumbnail.image.pixelColor(48, thumbnail.image.height() / 2);
        EXPECT_TRUE(near(centre, c.colour)) << c.what << ": " << centre.name().toStdString();
    }
}

TEST(Thumbnail, LargePngsAreDecodedRowByRowIntoTheThumbnailWithTheirTransparency) {
    using testsupport::Bytes;
    // 8000 x 7000 grey 1-bit: the top half 0, named transparent by tRNS; the bottom half white.
    const testsupport::PngFields grey{8000, 7000, 1, 0};
    // One row is 1000 bytes. The resize fills only what it adds, so the first 3500 rows stay 0 and
    // the other 3500 become 0xFF, which is white in one-bit grey.
    Bytes greyRows(1000 * 3500, 0x00);
    greyRows.resize(1000 * 7000, 0xFF);
    // 2400 x 2000 RGB, stored plainly and interlaced: the top half red, the bottom half blue.
    Bytes rgbRows;
    for (int y = 0; y < 2000; ++y) {
        for (int x = 0; x < 2400; ++x) {
            rgbRows.insert(rgbRows.end(), {static_cast<std::uint8_t>(y < 1000 ? 255 : 0), 0,
                                           static_cast<std::uint8_t>(y < 1000 ? 0 : 255)});
        }
    }
    struct Case {
        const char* what;
        Bytes png;
        // When set, the top half is checked against the checkerboard and `top` is not read, so
        // that case leaves it empty.
        bool transparentTop;
        QColor top, bottom;
    };
    const Case cases[] = {
        {"grey 1-bit with tRNS, 56 megapixels",
         testsupport::pngOfRows(grey, greyRows, {testsupport::pngChunk("tRNS", {0, 0})}),
         true,
         {},
         Qt::white},
        {"RGB", testsupport::pngOfRows({2400, 2000, 8, 2}, rgbRows), false, Qt::red, Qt::blue},
        {"RGB, Adam7 interlaced", testsupport::pngOfRows({2400, 2000, 8, 2, 0, 0, 1}, rgbRows), false,
         Qt::red, Qt::blue},
    };
    for (const Case& c : cases) {
        CountingFile file(c.png);
        const Thumbnail thumbnail = makeThumbnail(file, {120, 120});
        ASSERT_EQ(thumbnail.status, ThumbnailStatus::Ready) << c.what;
        const QImage& image = thumbnail.image;
        EXPECT_EQ(image.width(), 120) << c.what;
        // The copy stops short of the middle, where one thumbnail row can mix both halves. At 120
        // x 105 the border falls at 52.5 and the copy takes rows 0 to 50.
        const QImage topHalf = image.copy(0, 0, image.width(), image.height() / 2 - 1);
        if (c.transparentTop) {
            EXPECT_TRUE(showsOnlyTheCheckerboard(topHalf)) << c.what;
        } else {
            EXPECT_TRUE(near(image.pixelColor(60, 5), c.top)) << c.what;
        }
        EXPECT_TRUE(near(image.pixelColor(60, image.height() - 5), c.bottom)) << c.what;
        // The allowance of 64 bytes covers small extra reads, such as looking at the start again.
        // A second pass over the file would break the limit, for the interlaced picture too.
        EXPECT_LE(file.bytesRead, std::ssize(c.png) + 64) << c.what << ": the stream is read once";
    }
}

TEST(Thumbnail, UndecodableAndHugePicturesGiveNoImage) {
    // Neither these repeated bytes nor the empty input below begins with the signature of a
    // picture format, and both must give Undecodable, not TooLarge.
    const std::vector<std::uint8_t> noise(300, 0x5A);
    EXPECT_EQ(makeThumbnail(noise, {96, 96}).status, ThumbnailStatus::Undecodable);
    EXPECT_EQ(makeThumbnail({}, {96, 96}).status, ThumbnailStatus::Undecodable);
    // Past the bound of pictures read at thumbnail size, by what IHDR says: 20000 x 20000.
    std::vector<std::uint8_t> huge = pngBytes(filled(20, 20, Qt::green));
    // The width is at offset 16, after the 8-byte signature and the length and type of the IHDR
    // chunk, and the height follows at 20. The pixel data is still that of 20 x 20, so the refusal
    // has to come from the stated size: 400 megapixels, where the 56 megapixels of the cases above
    // are accepted.
    testsupport::putU32BigEndian(huge, 16, 20000);
    testsupport::putU32BigEndian(huge, 20, 20000);
    const Thumbnail thumbnail = makeThumbnail(huge, {96, 96});
    EXPECT_EQ(thumbnail.status, ThumbnailStatus::TooLarge);
    EXPECT_TRUE(thumbnail.image.isNull());
}

}  // namespace
}  // namespace platform
