// Picture loading for the image control: decodes a BMP (or any format Qt reads) from a file, deciding the
// format from the content, so a BMP or ICO stored under another extension (the work file) loads too. Pixels a
// compressed (RLE) bitmap skips come out in its background colour, index 0.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

enum class PictureStatus { Ready, TooLarge, Undecodable };

// A picture as decoding left it: its image when Ready, else a null one and why.
struct LoadedPicture {
    PictureStatus status = PictureStatus::Undecodable;
    QImage image;
};

// Decodes a picture's bytes, within the one bound on memory for display (decode_limit.h): a picture
// whose decoded pixels would pass it is TooLarge, and nothing of its size is allocated.
LoadedPicture loadPicture(const QByteArray& bytes);

// Returns the picture `bytes` decode to, or a null QImage when they cannot be decoded or are too
// large to decode.
QImage LoadPicture(const QByteArray& bytes);

}  // namespace platform
