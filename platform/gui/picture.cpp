// Picture loading through Qt's image reader.
#include "platform/gui/picture.h"

#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>

namespace platform {

QImage LoadPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    return decodePicture(file);
}

QImage decodePicture(QIODevice& device) {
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
    if (!reader.read(&picture)) return QImage();
    return picture;
}

}  // namespace platform
