// The parts of a PE file's headers the resource table needs: where the table is (the resource
// entry of the data directories) and the section table that maps its addresses to file offsets.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/source_view.h"

namespace engine {

struct PeSection {
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

struct PeHeaders {
    bool plus = false;  // PE32+ (64-bit) rather than PE32
    std::uint32_t resourceRva = 0;
    std::uint32_t resourceSize = 0;
    std::vector<PeSection> sections;
};

// A file's bytes that an address range of the loaded image comes from.
struct FileRange {
    std::int64_t offset = 0;
    std::int64_t end = 0;  // the end of the section's bytes in the file, past the range itself
};

enum class PeHeadersStatus { Read, NotPe, Damaged };

struct PeHeadersRead {
    PeHeadersStatus status = PeHeadersStatus::NotPe;
    const char* problem = "";
    PeHeaders headers;
};

// Reads the DOS stub's pointer, the PE signature, the file and optional headers and the section
// table of `source`, each against the file's length.
PeHeadersRead readPeHeaders(const SourceView& source);

// Where the `bytes` bytes at address `rva` lie in a file of `fileLength` bytes: inside one
// section's raw data, which must hold them all. nullopt when no section does.
std::optional<FileRange> mapAddress(const PeHeaders& pe, std::uint32_t rva, std::uint64_t bytes,
                                    std::int64_t fileLength);

// The one section that maps every address it holds, as mapAddress does, for a reader of many
// addresses in one section (a resource table's data): none before it in the table overlaps it.
class SectionMapper {
  public:
    // The section mapAddress finds for `rva`, when no earlier section overlaps it.
    SectionMapper(const PeHeaders& pe, std::uint32_t rva, std::int64_t fileLength);

    // mapAddress(pe, rva, bytes, fileLength), at the cost of a comparison for an address of the
    // section kept.
    std::optional<FileRange> map(std::uint32_t rva, std::uint64_t bytes) const;

  private:
    const PeHeaders& m_pe;
    std::int64_t m_fileLength;
    const PeSection* m_section = nullptr;
};

}  // namespace engine
