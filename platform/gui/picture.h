// Picture loading for the image control: decodes a BMP (or any format Qt reads) from a file's bytes,
// deciding the format from the content, so a BMP or ICO stored under another extension (the work file)
// loads too. Pixels a
// compressed (RLE) bitmap skips come out in its background colour, index 0.
#pragma once

#include <QByteArray>
#include <QImage>

namespace platform {

// Returns the picture `bytes` decode to, or a null QImage when they cannot be decoded.
QImage LoadPicture(const QByteArray& bytes);

}  // namespace platform
