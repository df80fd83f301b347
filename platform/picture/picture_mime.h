// What a copy or a drag of pictures carries to other programs: one picture as image data (its
// transparency kept) and as its file's own bytes under the file's type, and always the pictures as files,
// so a file manager takes them and an image editor takes the picture.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QMimeData;

namespace platform {

// One picture's stand-alone file, already written where the receiver can read it.
struct PictureFile {
    QString path;      // the file, named as Save names it
    QByteArray bytes;  // its bytes
};

// The MIME type of a picture file by its ending (".bmp", ".png", ".ico"), or an empty text.
QString pictureMimeType(const QString& path);

// The data for `pictures`: the files' URLs (text/uri-list, and the form GNOME's file managers paste),
// and for a single picture also its decoded image and its bytes under its own type.
std::unique_ptr<QMimeData> pictureMimeData(const std::vector<PictureFile>& pictures);

}  // namespace platform
