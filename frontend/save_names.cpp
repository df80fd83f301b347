// SaveNames: the running number per source name, raised past every name that is taken.
#include "frontend/save_names.h"

#include "frontend/save_name.h"
#include "platform/path_names.h"

namespace frontend {
namespace {

// The proposed name, with the source part cut (never inside a UTF-8 character) so that the
// whole name fits in `limit` bytes; the " BMPnn" and the ending always stay.
std::string fittedName(const std::string& base, std::int64_t number, const char* ending, std::size_t limit) {
    std::string name = proposedSaveName(base, number, ending);
    if (name.size() <= limit) return name;
    const std::size_t tail = name.size() - base.size();
    if (tail >= limit) return name;  // nothing to cut; the file system gives the reason
    std::size_t keep = limit - tail;
    while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
    return proposedSaveName(base.substr(0, keep), number, ending);
}

}  // namespace

std::string SaveNames::save(platform::NewFile& file, const std::string& sourcePath, const char* ending) {
    const std::string base = platform::fileNameOf(sourcePath);
    std::int64_t& number = m_nextNumber.try_emplace(base, 1).first->second;
    for (;; ++number) {
        const std::string name = fittedName(base, number, ending, m_folder.nameLimit());
        if (file.linkAs(name) == platform::LinkResult::Linked) {
            ++number;
            ++m_saved;
            return m_folder.pathOf(name);
        }
    }
}

}  // namespace frontend
