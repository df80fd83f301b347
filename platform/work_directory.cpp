// workDirectory: a mkdtemp-made folder below the user's runtime or cache directory.
#include "platform/work_directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::string g_directory;
std::once_flag g_once;

bool usableFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string baseFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && usableFolder(runtime))
        return runtime;
    std::string cache;
    if (const char* xdgCache = std::getenv("XDG_CACHE_HOME"); xdgCache && *xdgCache == '/') {
        cache = xdgCache;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        cache = std::string(home) + "/.cache";
    } else {
        return {};
    }
    ::mkdir(cache.c_str(), 0700);
    return usableFolder(cache) ? cache : std::string{};
}

void makeDirectory() {
    const std::string base = baseFolder();
    if (base.empty()) return;
    std::string pattern = base + "/imsift-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    g_directory = pattern;
    std::atexit(removeWorkDirectory);
}

}  // namespace

std::string workDirectory() {
    std::call_once(g_once, makeDirectory);
    return g_directory;
}

void removeWorkDirectory() {
    if (g_directory.empty()) return;
    if (DIR* dir = ::opendir(g_directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") ::unlink((g_directory + "/" + name).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(g_directory.c_str());
}

}  // namespace platform
