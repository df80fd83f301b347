// readPeHeaders and mapAddress: every field read little-endian from a bounded piece, every sum in
// 64 bits.
#include "engine/resources/pe_headers.h"

#include <algorithm>
#include <array>

#include "engine/little_endian.h"

namespace engine {
namespace {

// Finds a program's resource table and section table, then uses the sections to turn image
// addresses into file offsets. Reading goes from the DOS header to the PE signature, the optional
// header and the sections, with a length check ahead of each step. A file that fails before the
// signature is matched is not a PE file; one that fails after it is damaged. Where sections
// overlap, the first in table order wins, and SectionMapper keeps to that rule while skipping the
// search.
constexpr std::int64_t kPeOffsetAt = 0x3C;  // e_lfanew in the DOS header
// Beyond this the pointer is not a real program's: its headers come right after the DOS stub.
constexpr std::int64_t kMostPeOffset = 1 << 24;
constexpr std::int64_t kFileHeaderBytes = 20;  // after the 4-byte signature
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
// Where NumberOfRvaAndSizes stands in the optional header; the data directories follow it.
constexpr std::int64_t kRvaCountAt32 = 92;
constexpr std::int64_t kRvaCountAtPlus = 108;
constexpr std::uint32_t kResourceDirectory = 2;
constexpr std::int64_t kDataDirectoryBytes = 8;
constexpr std::int64_t kSectionBytes = 40;

PeHeadersRead damaged(const char* problem) { return {PeHeadersStatus::Damaged, problem, {}}; }

}  // namespace

PeHeadersRead readPeHeaders(const SourceView& source) {
    const std::int64_t length = source.length();
    if (length < kPeOffsetAt + 4) return {};
    std::array<std::uint8_t, 2> mz{};
    source.read(0, mz);
    if (mz[0] != 'M' || mz[1] != 'Z') return {};
    const std::int64_t pe = le::u32At(source, kPeOffsetAt);
    // The 2 extra bytes cover the optional header's magic, which is read before that header's own
    // size is checked.
    if (pe > kMostPeOffset || pe + 4 + kFileHeaderBytes + 2 > length) return {};
    std::array<std::uint8_t, 4> signature{};
    source.read(pe, signature);
    if (signature != std::array<std::uint8_t, 4>{'P', 'E', 0, 0}) return {};

    const std::int64_t fileHeader = pe + 4;
    const std::uint16_t sectionCount = le::u16At(source, fileHeader + 2);
    const std::int64_t optionalBytes = le::u16At(source, fileHeader + 16);
    const std::int64_t optional = fileHeader + kFileHeaderBytes;
    const std::uint16_t magic = le::u16At(source, optional);
    if (magic != kPe32Magic && magic != kPe32PlusMagic) return damaged("an optional header of no known kind");
    PeHeadersRead read{PeHeadersStatus::Read, "", {}};
    PeHeaders& h = read.headers;
    h.plus = magic == kPe32PlusMagic;
    const std::int64_t rvaCountAt = h.plus ? kRvaCountAtPlus : kRvaCountAt32;
    // This comes to 92 + 4 + 16 = 112 for PE32 and 128 for PE32+, so the header must be at least
    // 120 or 136 bytes long to hold the entry.
    const std::int64_t resourceAt = rvaCountAt + 4 + kResourceDirectory * kDataDirectoryBytes;
    if (optional + optionalBytes > length) return damaged("headers past the end of the file");
    // A header too short for the entry, or one counting 2 directories or fewer, is no error: the
    // resource address and size stay 0.
    if (optionalBytes >= resourceAt + kDataDirectoryBytes &&
        le::u32At(source, optional + rvaCountAt) > kResourceDirectory) {
        h.resourceRva = le::u32At(source, optional + resourceAt);
        h.resourceSize = le::u32At(source, optional + resourceAt + 4);
    }

    // The sections start after the size the file header states, not after a fixed one, since the
    // number of data directories varies.
    const std::int64_t table = optional + optionalBytes;
    if (table + sectionCount * kSectionBytes > length)
        return damaged("a section table past the end of the file");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(sectionCount * kSectionBytes));
    source.read(table, bytes);
    h.sections.reserve(sectionCount);
    for (std::size_t at = 0; at < bytes.size(); at += kSectionBytes) {
        const std::uint8_t* s = bytes.data() + at;
        // The order is PeSection's, not the file's, where the virtual size at 8 comes before the
        // address at 12.
        h.sections.push_back({le::u32(s + 12), le::u32(s + 8), le::u32(s + 16), le::u32(s + 20)});
    }
    return read;
}

namespace {

// A section's size in memory is its virtual size, or its raw size where a linker left that 0.
std::uint64_t memoryOf(const PeSection& s) { return s.virtualSize != 0 ? s.virtualSize : s.rawSize; }

// Comparing first keeps the unsigned subtraction from wrapping, and no end address is formed that
// could overflow 32 bits. A section at 0x1000 of size 0x200 holds 0x11FF but not 0x1200.
bool holds(const PeSection& s, std::uint32_t rva) {
    return rva >= s.virtualAddress && rva - s.virtualAddress < memoryOf(s);
}

const PeSection* firstHolding(const PeHeaders& pe, std::uint32_t rva) {
    for (const PeSection& s : pe.sections)
        if (holds(s, rva)) return &s;
    return nullptr;
}

// `rva` must lie in `s`. With address 0x1000, raw offset 0x400 and raw size 0x200, 16 bytes at
// 0x1010 map to 0x410 with end 0x600. Address 0x1300 would land at 0x700, in memory the file has
// no bytes for, and gives nullopt.
std::optional<FileRange> mapIn(const PeSection& s, std::uint32_t rva, std::uint64_t bytes,
                               std::int64_t fileLength) {
    const std::uint64_t into = rva - s.virtualAddress;
    const std::int64_t rawEnd =
        std::min<std::int64_t>(std::int64_t{s.rawOffset} + std::int64_t{s.rawSize}, fileLength);
    const std::int64_t offset = std::int64_t{s.rawOffset} + static_cast<std::int64_t>(into);
    if (offset + static_cast<std::int64_t>(bytes) > rawEnd) return std::nullopt;
    return FileRange{offset, rawEnd};
}

}  // namespace

std::optional<FileRange> mapAddress(const PeHeaders& pe, std::uint32_t rva, std::uint64_t bytes,
                                    std::int64_t fileLength) {
    // When the first section holding the address lacks the bytes, no later one is tried.
    const PeSection* s = firstHolding(pe, rva);
    return s != nullptr ? mapIn(*s, rva, bytes, fileLength) : std::nullopt;
}

// With no section found, or an earlier one overlapping it, m_section stays null and map searches
// each time. The kept pointer leads into `pe.sections`, so `pe` must outlive this object and stay
// unchanged.
SectionMapper::SectionMapper(const PeHeaders& pe, std::uint32_t rva, std::int64_t fileLength)
    : m_pe(pe), m_fileLength(fileLength) {
    const PeSection* s = firstHolding(pe, rva);
    if (s == nullptr) return;
    const std::uint64_t start = s->virtualAddress;
    const std::uint64_t end = start + memoryOf(*s);
    // Later sections need no check, since firstHolding would reach this one before them.
    for (const PeSection* earlier = pe.sections.data(); earlier != s; ++earlier) {
        const std::uint64_t from = earlier->virtualAddress;
        if (from < end && from + memoryOf(*earlier) > start) return;  // an address here may be the earlier's
    }
    m_section = s;
}

std::optional<FileRange> SectionMapper::map(std::uint32_t rva, std::uint64_t bytes) const {
    // No earlier section can hold this address, so the result equals mapAddress's.
    if (m_section != nullptr && holds(*m_section, rva)) return mapIn(*m_section, rva, bytes, m_fileLength);
    return mapAddress(m_pe, rva, bytes, m_fileLength);
}

}  // namespace engine
