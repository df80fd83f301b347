// pictureMimeData: the picture decoded as picture loading does, its file's bytes, and file URLs.
#include "platform/picture/picture_mime.h"

#include <QMimeData>
#include <QUrl>

#include "platform/picture/picture.h"

namespace platform {

QString pictureMimeType(const QString& path) {
    const QString lower = path.toLower();
    if (lower.endsWith(QStringLiteral(".bmp"))) return QStringLiteral("image/bmp");
    if (lower.endsWith(QStringLiteral(".png"))) return QStringLiteral("image/png");
    if (lower.endsWith(QStringLiteral(".ico"))) return QStringLiteral("image/vnd.microsoft.icon");
    return {};
}

std::unique_ptr<QMimeData> pictureMimeData(const std::vector<PictureFile>& pictures) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    QByteArray copied = "copy";
    for (const PictureFile& picture : pictures) {
        const QUrl url = QUrl::fromLocalFile(picture.path);
        urls << url;
        copied += '\n' + url.toEncoded();
    }
    data->setUrls(urls);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    if (pictures.size() == 1) {
        const PictureFile& picture = pictures.front();
        // Set before the file's own bytes: Qt offers the image under image/png and image/bmp too.
        const QImage image = LoadPicture(picture.bytes);
        if (!image.isNull()) data->setImageData(image);
        if (const QString type = pictureMimeType(picture.path); !type.isEmpty())
            data->setData(type, picture.bytes);
    }
    return data;
}

}  // namespace platform
