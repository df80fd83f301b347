// The thumbnail box of a look, and the look in the settings file.
#include "windows/gallery/gallery_look.h"

#include <QSettings>
#include <algorithm>
#include <cstdlib>

namespace gallery {

QSize thumbnailBox(const GalleryLook& look, int width, int height) {
    const int side = look.thumbnailSide;
    if (!look.trueSize) return {side, side};
    // A box of the picture's own size lets the thumbnail enlarge it by one: its true size.
    return {std::clamp(std::abs(width), 1, side), std::clamp(std::abs(height), 1, side)};
}

GalleryLook loadLook(const QSettings& settings) {
    GalleryLook look;
    bool number = false;
    const int side = settings.value(QString::fromLatin1(kThumbnailSideKey)).toString().toInt(&number);
    if (number && std::find(kThumbnailSides.begin(), kThumbnailSides.end(), side) != kThumbnailSides.end())
        look.thumbnailSide = side;
    look.trueSize = settings.value(QString::fromLatin1(kTrueSizeKey)).toString() == QStringLiteral("true");
    return look;
}

void saveLook(QSettings& settings, const GalleryLook& look) {
    settings.setValue(QString::fromLatin1(kThumbnailSideKey), look.thumbnailSide);
    settings.setValue(QString::fromLatin1(kTrueSizeKey), look.trueSize);
    settings.sync();
}

}  // namespace gallery
