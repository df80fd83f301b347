// A fresh folder for one test, removed with everything in it afterwards, and small file helpers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Writes `bytes` to `name` inside the folder; returns its full path.
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

  private:
    std::filesystem::path m_path;
};

// The whole content of the file at `path`.
std::vector<std::uint8_t> readAll(const std::string& path);

}  // namespace testsupport
