// Picture loading through Qt's image reader.
#include "platform/gui/picture.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>

namespace platform {

namespace {

QImage readPicture(QImageReader& reader) {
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
    if (!reader.read(&picture)) return QImage();
    return picture;
}

}  // namespace

QImage LoadPicture(const QString& path) {
    QImageReader reader(path);
    return readPicture(reader);
}

QImage LoadPicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readPicture(reader);
}

}  // namespace platform
