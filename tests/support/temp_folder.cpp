// TempFolder over std::filesystem.
#include "tests/support/temp_folder.h"

#include <fstream>
#include <iterator>
#include <random>

namespace testsupport {

TempFolder::TempFolder() {
    std::random_device rd;
    // Two random numbers make it unlikely that tests running at once share a folder;
    // create_directories would accept an existing one without complaint.
    m_path = std::filesystem::temp_directory_path() /
             ("imsift-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // A test may have taken permissions away, which would stop the removal, so they are restored
    // first. Both calls take an error code, so a failure does not throw out of the destructor.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const auto full = m_path / name;
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take every byte, whitespace included. A file that cannot be opened
    // gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testsupport
