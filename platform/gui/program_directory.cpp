// The running executable's directory, from Qt when an application object exists, else /proc/self/exe.
#include "platform/gui/program_directory.h"

#include <QCoreApplication>
#include <filesystem>
#include <system_error>

namespace platform {

std::string ProgramDirectory() {
    if (QCoreApplication::instance() != nullptr) {
        const QString dir = QCoreApplication::applicationDirPath();
        if (!dir.isEmpty()) return dir.toStdString();
    }
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error).string();
    return exe.parent_path().string();
}

}  // namespace platform
