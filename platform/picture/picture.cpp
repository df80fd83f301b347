// Picture loading through Qt's image reader, with an icon's mask applied where the reader needs help.
#include "platform/picture/picture.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>

#include "platform/picture/decode_limit.h"
#include "platform/picture/icon_mask.h"

namespace platform {

namespace {

LoadedPicture readPicture(QIODevice& device) {
    // Named from the content (the reader's own format() stays empty when it decides that way).
    const QByteArray kind = QImageReader::imageFormat(&device);
    // An icon's directory cannot state a side past 256: its DIB tells the real size.
    const QSize iconSize = kind == "ico" ? iconPictureSize(device) : QSize();
    if (!device.seek(0)) return {};
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    const QSize size = iconSize.isValid() ? iconSize : reader.size();
    // Counted as 32-bit pixels, as the widest format a picture is drawn or masked in.
    if (size.isValid() && !fitsDecodeLimit(size.width(), size.height())) return {PictureStatus::TooLarge, {}};
    // Qt's BMP decoder leaves the pixels an RLE stream skips as the memory held them. Given an image of
    // the header's size and format it decodes into that one, so a cleared one makes them colour 0, the
    // bitmap's background. The allocation keeps to the reader's limit, so a lying header costs nothing.
    QImage picture;
    const QImage::Format format = reader.imageFormat();
    if (reader.size().isValid() && format != QImage::Format_Invalid &&
        QImageIOHandler::allocateImage(reader.size(), format, &picture)) {
        picture.fill(0);
    }
    const bool read = reader.read(&picture);
    // Qt's icon reader needs help with some icons (see icon_mask.h), also with some it cannot read.
    if (kind == "ico")
        picture = withIconMask(read ? picture : QImage(), device);
    else if (!read)
        return {};
    if (picture.isNull()) return {};
    return {PictureStatus::Ready, picture};
}

}  // namespace

LoadedPicture loadPicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readPicture(buffer);
}

QImage LoadPicture(const QByteArray& bytes) { return loadPicture(bytes).image; }

}  // namespace platform
