// Picture loading through Qt's image reader, with an icon's mask applied where the reader needs help.
#include "platform/gui/picture.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>

#include "platform/gui/icon_mask.h"

namespace platform {

namespace {

QImage readPicture(QIODevice& device) {
    // Named from the content (the reader's own format() stays empty when it decides that way).
    const QByteArray kind = QImageReader::imageFormat(&device);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    // Qt's BMP decoder leaves the pixels an RLE stream skips as the memory held them. Given an image of
    // the header's size and format it decodes into that one, so a cleared one makes them colour 0, the
    // bitmap's background. The allocation keeps to the reader's limit, so a lying header costs nothing.
    QImage picture;
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (size.isValid() && format != QImage::Format_Invalid &&
        QImageIOHandler::allocateImage(size, format, &picture)) {
        picture.fill(0);
    }
    const bool read = reader.read(&picture);
    // Qt's icon reader needs help with some icons (see icon_mask.h), also with some it cannot read.
    if (kind == "ico") return withIconMask(read ? picture : QImage(), device);
    if (!read) return QImage();
    return picture;
}

}  // namespace

QImage LoadPicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readPicture(buffer);
}

}  // namespace platform
