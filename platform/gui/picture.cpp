// Picture loading through Qt's image reader.
#include "platform/gui/picture.h"

#include <QImageReader>

namespace platform {

QImage LoadPicture(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

}  // namespace platform
