// Transparency for a picture decoded from a one-picture ICO file, from the icon's own AND mask: Qt's
// icon reader leaves 24-bit icons opaque, reads no 32-bit icon kept without its mask, and blackens a
// 32-bit icon whose alpha is all zero (one drawn by its mask alone).
#pragma once

#include <QImage>
#include <QSize>

class QIODevice;

namespace platform {

// Returns `decoded` (the ICO file's picture as Qt's reader gave it, null where it failed) with the alpha
// the icon's AND mask sets, read from `file`; a file that is no such icon leaves it as it is. An
// icon too large for the decoding bound (decode_limit.h) gives a null picture.
QImage withIconMask(const QImage& decoded, QIODevice& file);

// The size of the picture of the one-picture ICO file in `file` (the DIB's width and half its stored
// height, which the directory cannot state past 256), or an invalid size for a file that is no such icon.
QSize iconPictureSize(QIODevice& file);

}  // namespace platform
