// The compiled-in icons and the files a desktop install carries: sizes as named, the menu entry's keys.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QStringList>
#include <vector>

#include "resources/icons.h"

namespace {

TEST(Icons, EveryIconOffersTheThreeSizes) {
    struct Row {
        const char* name;
        QIcon icon;
    };
    for (const Row& row :
         {Row{"main", mainWindowIcon()}, Row{"viewer", viewerIcon()}, Row{"about", aboutIcon()}}) {
        const QList<QSize> sizes = row.icon.availableSizes();
        for (const int side : {16, 32, 48}) {
            EXPECT_TRUE(sizes.contains(QSize(side, side))) << row.name << " " << side;
            EXPECT_FALSE(row.icon.pixmap(side).isNull()) << row.name << " " << side;
        }
    }
    EXPECT_EQ(aboutPicture().size(), QSize(32, 32));
}

TEST(Icons, ThemeFilesHaveTheSizesTheirNamesSay) {
    struct Row {
        const char* name;
        std::vector<int> sides;
    };
    // The desktop's icon also comes in the sizes launchers and software centres show.
    for (const Row& row : {Row{"imsift", {16, 32, 48, 64, 128, 256}}, Row{"imsift-viewer", {16, 32, 48}},
                           Row{"imsift-about", {16, 32, 48}}}) {
        const char* name = row.name;
        for (const int side : row.sides) {
            const QString path =
                QStringLiteral(IMSIFT_RESOURCES_DIR "/icons/%1-%2.png").arg(QLatin1String(name)).arg(side);
            const QImage image(path);
            ASSERT_FALSE(image.isNull()) << path.toStdString();
            EXPECT_EQ(image.size(), QSize(side, side)) << path.toStdString();
            EXPECT_TRUE(image.hasAlphaChannel()) << path.toStdString();
        }
    }
}

TEST(DesktopEntry, StartsTheProgramWithTheChosenFileFromTheGraphicsMenu) {
    QFile file(QStringLiteral(IMSIFT_RESOURCES_DIR "/imsift.desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("[Desktop Entry]"));
    // One local file, as the program's FILE argument takes it (GIO's "Open with" is checked in app/).
    for (const char* line :
         {"Type=Application", "Exec=imsift %f", "Icon=imsift", "Name=Imsift", "Name[ja]=Imsift",
          "Categories=Graphics;Viewer;", "Version=1.4", "Terminal=false"}) {
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    }
    EXPECT_TRUE(lines.filter(QStringLiteral("Comment=")).size() == 1);
    EXPECT_TRUE(lines.filter(QStringLiteral("Comment[ja]=")).size() == 1);
}

}  // namespace
