// The names images get in a folder of saved images: "<source's name> BMP01.bmp" and on (or the
// ending the image's kind takes), each source name counting on from its last, and a name already there never
// replaced but passed over.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/new_file.h"

namespace frontend {

class SaveNames {
  public:
    explicit SaveNames(const platform::OutputFolder& folder) : m_folder(folder) {}

    // Links `file` into the folder under the first free name for an image of `sourcePath` whose
    // file ends in `ending`, its source part shortened where the whole would be longer than the
    // file system takes; returns its path. Throws platform::FileError.
    std::string save(platform::NewFile& file, const std::string& sourcePath, const char* ending);
    // Whether any image has been saved.
    bool anySaved() const { return m_saved > 0; }

  private:
    const platform::OutputFolder& m_folder;
    std::map<std::string, std::int64_t> m_nextNumber;  // by the source's file name
    std::int64_t m_saved = 0;
};

}  // namespace frontend
