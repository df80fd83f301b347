// Icons from the compiled-in resource file. The resource is registered explicitly, because the linker
// drops a static library's resource initialiser that nothing references.
#include "resources/icons.h"

#include <QString>

// Q_INIT_RESOURCE declares its initialiser itself, so it must stand outside any namespace.
static void registerResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)registered;
}

namespace {

QIcon iconNamed(const char* name) {
    registerResources();
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        icon.addFile(QStringLiteral(":/imsift/icons/%1-%2.png").arg(QLatin1String(name)).arg(size),
                     QSize(size, size));
    }
    return icon;
}

}  // namespace

QIcon mainWindowIcon() { return iconNamed("imsift"); }

QIcon viewerIcon() { return iconNamed("imsift-viewer"); }

QIcon aboutIcon() { return iconNamed("imsift-about"); }

QPixmap aboutPicture() {
    registerResources();
    return QPixmap(QStringLiteral(":/imsift/icons/imsift-32.png"));
}
