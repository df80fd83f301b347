// ClearWorkFile: the work file lives in the private directory, so no other user can plant a
// file or link at its name; deleting removes a link itself, never its target.
#include "engine/work_file.h"

#include "platform/work_directory.h"

namespace engine {

std::string workFilePath() {
    const std::string folder = platform::workDirectory();
    // With no private directory the path stays empty, so creating the work file fails with a
    // clear error instead of falling back to a shared place.
    return folder.empty() ? std::string{} : folder + "/" + kWorkFileName;
}

std::string clearWorkFile() {
    std::string path = workFilePath();
    if (path.empty()) return path;
    try {
        platform::deleteInWorkDirectory(kWorkFileName);
    } catch (const platform::FileError&) {
    }
    return path;
}

void ClearWorkFile(SearchState& state) { state.WorkPath = clearWorkFile(); }

}  // namespace engine
