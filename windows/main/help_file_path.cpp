// helpFilePathFor: the program directory joined with the help file's name.
#include "windows/main/help_file_path.h"

namespace mainwindow {

std::string helpFilePathFor(const std::string& programDir) {
    std::string path = programDir;
    if (path.empty() || path.back() != '/') path += '/';
    return path + kHelpFileName;
}

}  // namespace mainwindow
