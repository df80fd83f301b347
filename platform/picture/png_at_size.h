// A PNG picture decoded straight to a small size: its rows are read one at a time through libpng and
// averaged into the target, so memory stays a row and the target however large the picture is. Every
// colour type comes out with its transparency (tRNS included).
#pragma once

#include <QImage>
#include <QSize>
#include <atomic>

#include "platform/picture/image_file_reader.h"

namespace platform {

// The picture in `file` (a PNG stream from its first byte) reduced to `target` (ARGB32), or a null image
// when it cannot be decoded or `cancel` is raised meanwhile. A reader's own error is rethrown.
QImage readPngAtSize(ImageFileReader& file, QSize target, const std::atomic<bool>* cancel = nullptr);

}  // namespace platform
