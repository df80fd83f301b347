// Picture loading: a BMP decodes whatever its file is called; anything else leaves the picture empty.
#include "platform/gui/picture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "platform/gui/program_directory.h"

namespace platform {
namespace {

// Saves or writes small files in a temporary directory and checks what LoadPicture makes of them,
// where a null image is the sign of failure. A separate test compares ProgramDirectory with Qt's
// own answer.
TEST(LoadPicture, DecodesBmpFromContentNotName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage source(3, 2, QImage::Format_RGB32);
    source.fill(QColor(0, 0, 255));
    const QString path = dir.filePath(QStringLiteral("imsift.tmp"));  // the work file's kind of name
    // The format is named because Qt would otherwise choose it from the suffix, and .tmp names
    // none.
    ASSERT_TRUE(source.save(path, "BMP"));
    const QImage loaded = LoadPicture(path);
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.size(), QSize(3, 2));
    // Coordinates start at 0, so (2, 1) is the last pixel of the 3 x 2 picture.
    EXPECT_EQ(QColor(loaded.pixel(2, 1)), QColor(0, 0, 255));
}

TEST(LoadPicture, UndecodableOrMissingGivesEmptyPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString junk = dir.filePath(QStringLiteral("junk.bmp"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM this is not a bitmap at all");
    // Closing flushes the buffered bytes; otherwise LoadPicture could meet an empty file.
    file.close();
    EXPECT_TRUE(LoadPicture(junk).isNull());
    EXPECT_TRUE(LoadPicture(dir.filePath(QStringLiteral("absent.bmp"))).isNull());
    EXPECT_TRUE(LoadPicture(dir.path()).isNull());
}

TEST(ProgramDirectory, IsTheTestExecutablesDirectory) {
    EXPECT_EQ(QString::fromStdString(ProgramDirectory()), QCoreApplication::applicationDirPath());
    EXPECT_FALSE(ProgramDirectory().ends_with('/'));
}

}  // namespace
}  // namespace platform
