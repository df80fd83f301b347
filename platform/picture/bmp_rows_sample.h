// An uncompressed BMP file's picture reduced to a small size by reading only the rows it needs: one row
// of the file for each row of the target, averaged across, so a large bitmap costs a row of memory.
#pragma once

#include <QImage>
#include <QSize>

#include "platform/picture/image_file_reader.h"

namespace platform {

// The size of the uncompressed bitmap in `file` (a BMP file with its file header), or an invalid size
// when it is not one that sampleBmpRows reads (RLE, JPEG or PNG inside, an unknown header).
QSize sampledBmpSize(ImageFileReader& file);

// The bitmap in `file` reduced to `target` (ARGB32), or a null image when its rows cannot be read.
QImage sampleBmpRows(ImageFileReader& file, QSize target);

}  // namespace platform
