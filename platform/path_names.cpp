// folderOf and fileNameOf.
#include "platform/path_names.h"

namespace platform {

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // Cutting "/a" at slash 0 would leave an empty string, not the root.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // A path that ends in a slash, "a/", gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace platform
