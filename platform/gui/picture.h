// Picture loading for the image control: decodes a BMP (or any format Qt reads) from a file, deciding the
// format from the content, so a BMP or ICO stored under another extension (the work file) loads too. Pixels a
// compressed (RLE) bitmap skips come out in its background colour, index 0.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

// Returns the decoded picture, or a null QImage when the file cannot be read or decoded.
QImage LoadPicture(const QString& path);
// The same for a picture's bytes already read.
QImage LoadPicture(const QByteArray& bytes);

}  // namespace platform
