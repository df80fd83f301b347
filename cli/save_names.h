// The names images get in the --out folder: "<source's name> BMP01.bmp" and on, each source name
// counting on from its last, and a name already there never replaced but passed over.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/new_file.h"

namespace cli {

class SaveNames {
  public:
    explicit SaveNames(const platform::OutputFolder& folder) : m_folder(folder) {}

    // Links `file` into the folder under the first free name for an image of `sourcePath`; returns
    // its path. Throws platform::FileError.
    std::string save(platform::NewFile& file, const std::string& sourcePath);
    // Whether any image has been saved.
    bool anySaved() const { return m_saved > 0; }

  private:
    const platform::OutputFolder& m_folder;
    std::map<std::string, std::int64_t> m_nextNumber;  // by the source's file name
    std::int64_t m_saved = 0;
};

}  // namespace cli
