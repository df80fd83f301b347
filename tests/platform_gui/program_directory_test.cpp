// The running program's directory, where the help file is installed beside it.
#include "platform/gui/program_directory.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>

namespace platform {
namespace {

TEST(ProgramDirectory, IsTheTestExecutablesDirectory) {
    EXPECT_EQ(QString::fromStdString(ProgramDirectory()), QCoreApplication::applicationDirPath());
    EXPECT_FALSE(ProgramDirectory().ends_with('/'));
}

}  // namespace
}  // namespace platform
