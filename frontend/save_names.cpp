// SaveNames: the running number per source name, raised past every name that is taken.
#include "frontend/save_names.h"

#include "frontend/save_name.h"

namespace frontend {
namespace {

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string SaveNames::save(platform::NewFile& file, const std::string& sourcePath, const char* ending) {
    const std::string base = fileNameOf(sourcePath);
    std::int64_t& number = m_nextNumber.try_emplace(base, 1).first->second;
    for (;; ++number) {
        const std::string name = proposedSaveName(base, number, ending);
        if (file.linkAs(name) == platform::LinkResult::Linked) {
            ++number;
            ++m_saved;
            return m_folder.pathOf(name);
        }
    }
}

}  // namespace frontend
