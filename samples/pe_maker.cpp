// makePe: the headers a loader reads (DOS stub pointer, signature, file header, optional header
// with its data directories, two sections), then the resource section: directories level by
// level, the data entries, the names, and each resource's data on an 8-byte boundary.
#include "samples/pe_maker.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/little_endian.h"

namespace samples {
namespace {

// Directly after the 64-byte DOS header. From here the signature, the headers and two section
// entries end at 0x198 at most, so they fit before kTextAt.
constexpr std::size_t kPeAt = 0x40;
constexpr std::size_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kTextRva = 0x1000;
// One kSectionAlignment above kTextRva, which leaves the code section a page of its own in memory.
constexpr std::uint32_t kResourceRva = 0x2000;
constexpr std::size_t kTextAt = 0x200;
constexpr std::size_t kResourceAt = 0x400;

// Keeps the low 16 bits of the value and doesn't check the range: the buffer must already reach
// past the field.
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    engine::le::put16(b.data() + at, static_cast<std::uint16_t>(v));
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) { engine::le::put32(b.data() + at, v); }
// Gives the next multiple of a, or v itself when it is one already: 13 becomes 16 for a = 8, and
// 16 stays.
std::size_t alignUp(std::size_t v, std::size_t a) { return (v + a - 1) / a * a; }

// Names before IDs, names in code-unit order, IDs ascending: the order of a compiled table.
struct KeyOrder {
    bool operator()(const ResourceKey& a, const ResourceKey& b) const {
        // An empty name marks a key as an ID. As false sorts before true, keys with a name come
        // first, and among unnamed keys the ID decides.
        return std::make_tuple(a.name.empty(), a.name, a.id) < std::make_tuple(b.name.empty(), b.name, b.id);
    }
};

using Languages = std::map<std::uint16_t, std::size_t>;  // language -> index of the resource
using Names = std::map<ResourceKey, Languages, KeyOrder>;
using Types = std::map<ResourceKey, Names, KeyOrder>;

// The resource section's bytes and each resource's offset in it.
struct Section {
    Bytes bytes;
    // Indexed like the resources passed in, not in the sorted order of the directories.
    std::vector<std::size_t> dataAt;
};

// Sorts the resources into nested maps, then walks them twice in the same order: once to fix every
// offset, once to write. Directories point forward to pieces that come later, so no offset can be
// written before all of them are known. All offsets count from the start of the section.
Section resourceSection(const std::vector<MadeResource>& resources) {
    Types types;
    for (std::size_t i = 0; i < resources.size(); ++i)
        types[resources[i].type][resources[i].name][resources[i].language] = i;

    // First pass: where every piece goes.
    std::size_t at = 16 + 8 * types.size();
    // Keyed by the address of the inner map, which stays valid because map nodes don't move and
    // types is not changed after this point.
    std::map<const Names*, std::size_t> nameDirs;
    std::map<const Languages*, std::size_t> languageDirs;
    for (const auto& [type, names] : types) {
        nameDirs[&names] = at;
        // A directory is a 16-byte head and 8 bytes an entry. With one resource under plain IDs
        // the three directories lie at 0, 24 and 48, its data entry at 72 and its data at 88.
        at += 16 + 8 * names.size();
    }
    for (const auto& [type, names] : types) {
        for (const auto& [name, languages] : names) {
            languageDirs[&languages] = at;
            at += 16 + 8 * languages.size();
        }
    }
    std::vector<std::size_t> entryAt(resources.size());
    for (const auto& [type, names] : types)
        for (const auto& [name, languages] : names)
            for (const auto& [language, index] : languages) {
                entryAt[index] = at;
                at += 16;
            }
    std::map<std::u16string, std::size_t> stringAt;
    const auto placeString = [&](const ResourceKey& key) {
        // IDs need no string, and a name used more than once is stored once and shared.
        if (key.name.empty() || stringAt.count(key.name)) return;
        stringAt[key.name] = at;
        // A 2-byte length and 2 bytes for each code unit, with no terminator.
        at += 2 + 2 * key.name.size();
    };
    for (const auto& [type, names] : types) {
        placeString(type);
        for (const auto& [name, languages] : names) placeString(name);
    }
    Section section;
    section.dataAt.resize(resources.size());
    for (std::size_t i = 0; i < resources.size(); ++i) {
        at = alignUp(at, 8);
        section.dataAt[i] = at;
        at += resources[i].data.size();
    }

    // Second pass: the bytes.
    Bytes& b = section.bytes;
    // The zero fill also supplies the padding and the directory fields that are not written below.
    b.assign(alignUp(at, 8), 0);
    const auto keyField = [&](const ResourceKey& key) {
        // The high bit tells a reader that the rest is the offset of a string; without it the
        // field is the ID itself.
        return key.name.empty() ? std::uint32_t{key.id}
                                : 0x80000000U | static_cast<std::uint32_t>(stringAt[key.name]);
    };
    const auto directory = [&](std::size_t dirAt, std::size_t named, std::size_t ids) {
        put16(b, dirAt + 12, static_cast<std::uint32_t>(named));
        put16(b, dirAt + 14, static_cast<std::uint32_t>(ids));
    };
    const auto countNamed = [](const auto& map) {
        // The directory head gives named and ID entries separate counts, and KeyOrder has already
        // put the named ones first.
        return static_cast<std::size_t>(
            std::count_if(map.begin(), map.end(), [](const auto& kv) { return !kv.first.name.empty(); }));
    };
    directory(0, countNamed(types), types.size() - countNamed(types));
    std::size_t entry = 16;
    for (const auto& [type, names] : types) {
        put32(b, entry, keyField(type));
        // In the second field the high bit means that the offset leads to another directory, not
        // to a data entry.
        put32(b, entry + 4, 0x80000000U | static_cast<std::uint32_t>(nameDirs[&names]));
        entry += 8;
        const std::size_t dir = nameDirs[&names];
        directory(dir, countNamed(names), names.size() - countNamed(names));
        std::size_t nameEntry = dir + 16;
        for (const auto& [name, languages] : names) {
            put32(b, nameEntry, keyField(name));
            put32(b, nameEntry + 4, 0x80000000U | static_cast<std::uint32_t>(languageDirs[&languages]));
            nameEntry += 8;
            const std::size_t languageDir = languageDirs[&languages];
            directory(languageDir, 0, languages.size());
            std::size_t languageEntry = languageDir + 16;
            for (const auto& [language, index] : languages) {
                put32(b, languageEntry, language);
                // The high bit stays clear here: the language level is the last, and its entries
                // lead to data entries.
                put32(b, languageEntry + 4, static_cast<std::uint32_t>(entryAt[index]));
                languageEntry += 8;
                // Unlike the other links this is an address in the loaded image, not an offset in
                // the section: data at 88 is written as 0x2058.
                put32(b, entryAt[index], kResourceRva + static_cast<std::uint32_t>(section.dataAt[index]));
                put32(b, entryAt[index] + 4, static_cast<std::uint32_t>(resources[index].data.size()));
                // The data entry's code page field.
                put32(b, entryAt[index] + 8, 1252);
            }
        }
    }
    for (const auto& [text, textAt] : stringAt) {
        // The length counts UTF-16 code units, not bytes.
        put16(b, textAt, static_cast<std::uint32_t>(text.size()));
        for (std::size_t i = 0; i < text.size(); ++i) put16(b, textAt + 2 + 2 * i, text[i]);
    }
    for (std::size_t i = 0; i < resources.size(); ++i)
        std::copy(resources[i].data.begin(), resources[i].data.end(),
                  b.begin() + static_cast<std::ptrdiff_t>(section.dataAt[i]));
    return section;
}

}  // namespace

MadePe makePe(PeFormat format, const std::vector<MadeResource>& resources, const Bytes& trailing) {
    const bool plus = format == PeFormat::Pe32Plus;
    Section rsrc = resourceSection(resources);
    const std::size_t rsrcRaw = alignUp(rsrc.bytes.size(), kFileAlignment);
    MadePe pe;
    Bytes& b = pe.bytes;
    // Sized at once for the headers, the code section and the padded resource section, so the
    // fixed offsets below are in range and unset fields are zero.
    b.assign(kResourceAt + rsrcRaw, 0);
    b[0] = 'M';
    b[1] = 'Z';
    // The DOS header's pointer at 0x3C is where a loader finds the PE signature.
    put32(b, 0x3C, kPeAt);
    b[kPeAt] = 'P';
    b[kPeAt + 1] = 'E';
    const std::size_t coff = kPeAt + 4;
    // 16 data directories of 8 bytes follow a fixed part of 112 bytes for PE32+ or 96 for PE32.
    const std::uint32_t optionalBytes = plus ? 240 : 224;
    put16(b, coff, plus ? 0x8664 : 0x14C);
    put16(b, coff + 2, 2);
    put16(b, coff + 16, optionalBytes);
    put16(b, coff + 18, 0x2102);  // an executable DLL
    const std::size_t opt = coff + 20;
    put16(b, opt, plus ? 0x20B : 0x10B);
    put32(b, opt + 16, kTextRva);  // entry point
    // From here to the subsystem the offsets are the same in both formats, as PE32+ drops one
    // 4-byte field and makes the image base before this 4 bytes longer.
    put32(b, opt + 32, kSectionAlignment);
    put32(b, opt + 36, kFileAlignment);
    put16(b, opt + 40, 6);  // operating system 6.0
    put16(b, opt + 48, 6);  // subsystem 6.0
    // Counts memory, not file bytes, so it is rounded to the section alignment: a resource section
    // of up to 0x1000 bytes gives 0x3000.
    const std::uint32_t imageSize =
        kResourceRva + static_cast<std::uint32_t>(alignUp(rsrc.bytes.size(), kSectionAlignment));
    put32(b, opt + 56, imageSize);
    put32(b, opt + 60, static_cast<std::uint32_t>(kFileAlignment));
    put16(b, opt + 68, 2);  // the Windows GUI subsystem
    // PE32+ has four stack and heap sizes of 8 bytes instead of 4 before this count, hence the 16
    // bytes between 92 and 108.
    const std::size_t rvaCount = opt + (plus ? 108 : 92);
    put32(b, rvaCount, 16);
    // Resources are the third directory, so two of 8 bytes are skipped. The size is the true one,
    // without the file padding.
    put32(b, rvaCount + 4 + 2 * 8, kResourceRva);
    put32(b, rvaCount + 4 + 2 * 8 + 4, static_cast<std::uint32_t>(rsrc.bytes.size()));

    pe.sectionTableAt = opt + optionalBytes;
    const auto section = [&](std::size_t at, const char* name, std::uint32_t rva, std::uint32_t virtualSize,
                             std::uint32_t rawSize, std::uint32_t rawAt, std::uint32_t flags) {
        // The name field has 8 bytes and needs no terminator when full; a longer name would run
        // into the virtual size.
        for (std::size_t i = 0; name[i] != 0; ++i) b[at + i] = static_cast<std::uint8_t>(name[i]);
        put32(b, at + 8, virtualSize);
        put32(b, at + 12, rva);
        put32(b, at + 16, rawSize);
        put32(b, at + 20, rawAt);
        put32(b, at + 36, flags);
    };
    // The flags say code, readable and executable; those of .rsrc below say initialised data,
    // readable only.
    section(pe.sectionTableAt, ".text", kTextRva, 1, kFileAlignment, kTextAt, 0x60000020);
    section(pe.sectionTableAt + 40, ".rsrc", kResourceRva, static_cast<std::uint32_t>(rsrc.bytes.size()),
            static_cast<std::uint32_t>(rsrcRaw), kResourceAt, 0x40000040);
    b[kTextAt] = 0xC3;  // ret
    std::copy(rsrc.bytes.begin(), rsrc.bytes.end(), b.begin() + kResourceAt);
    // Goes after the last section's padded bytes, so no section header or image size covers it.
    append(b, trailing);
    pe.resourcesAt = kResourceAt;
    pe.resourcesRva = kResourceRva;
    // Turned from section offsets into file offsets, still in the order of the resources passed
    // in.
    for (const std::size_t at : rsrc.dataAt) pe.dataAt.push_back(kResourceAt + at);
    return pe;
}

// Writes an icon file, or a cursor file when hot spots are given; there must then be one for each
// picture. A picture that is not a PNG must be a DIB with an information header, because its size
// and bits are read from there.
Bytes iconFile(const std::vector<Bytes>& pictures, const std::vector<HotSpot>& hotSpots) {
    const bool cursor = !hotSpots.empty();
    Bytes b(6 + 16 * pictures.size(), 0);
    put16(b, 2, cursor ? 2 : 1);
    put16(b, 4, static_cast<std::uint32_t>(pictures.size()));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Bytes& m = pictures[i];
        const std::size_t e = 6 + 16 * i;
        const bool png = m.size() >= 24 && m[0] == 0x89 && m[1] == 'P';
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t bitCount = 32;
        if (png) {
            // A PNG stores its size big-endian at bytes 16 to 23; the low 16 bits of each number
            // are read.
            width = static_cast<std::uint32_t>(m[18] << 8 | m[19]);
            height = static_cast<std::uint32_t>(m[22] << 8 | m[23]);
        } else {
            width = static_cast<std::uint32_t>(m[4] | m[5] << 8);
            // The DIB's height counts the colour rows and the mask rows together, so half of it is
            // the picture's.
            height = static_cast<std::uint32_t>(m[8] | m[9] << 8) / 2;
            bitCount = static_cast<std::uint32_t>(m[14] | m[15] << 8);
        }
        // The field is one byte, so 256 is stored as 0, which readers take as 256.
        b[e] = static_cast<std::uint8_t>(width & 0xFF);
        b[e + 1] = static_cast<std::uint8_t>(height & 0xFF);
        // 2 or 16 colours for 1 or 4 bits; 256 does not fit the byte, so 8 bits and more give 0.
        b[e + 2] = static_cast<std::uint8_t>(!png && bitCount < 8 ? 1U << bitCount : 0);
        if (cursor) {
            // A cursor entry holds the hot spot where an icon entry holds planes and bit count.
            put16(b, e + 4, hotSpots[i].x);
            put16(b, e + 6, hotSpots[i].y);
        } else {
            put16(b, e + 4, 1);
            put16(b, e + 6, bitCount);
        }
        put32(b, e + 8, static_cast<std::uint32_t>(m.size()));
        // Must be read before the append: the buffer's present end is where this picture will
        // start, 22 for the only picture of a file.
        put32(b, e + 12, static_cast<std::uint32_t>(b.size()));
        append(b, m);
    }
    return b;
}

// Splits a file laid out as iconFile writes it into one resource a picture and a group directory
// that names them by ID. The file's offsets and sizes are used as they stand, so they must lie
// inside it.
std::vector<MadeResource> iconResources(const Bytes& file, ResourceKey group, std::uint16_t firstId,
                                        std::uint16_t language) {
    const bool cursor = file[2] == 2;
    const std::size_t count = static_cast<std::size_t>(file[4] | file[5] << 8);
    const auto u32 = [&](std::size_t at) {
        // The top byte is widened before the shift, since 24 places could push it into the sign
        // bit of an int.
        return static_cast<std::uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16) |
               std::uint32_t{file[at + 3]} << 24;
    };
    std::vector<MadeResource> out;
    // Group entries are 14 bytes, not 16: a 2-byte resource ID takes the place of the 4-byte file
    // offset.
    Bytes directory(6 + 14 * count, 0);
    put16(directory, 2, cursor ? 2 : 1);
    put16(directory, 4, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = 6 + 16 * i;
        const std::size_t bytes = u32(e + 8);
        const std::size_t at = u32(e + 12);
        Bytes data;
        const std::size_t d = 6 + 14 * i;
        if (cursor) {
            // The hot spot moves in front of the picture; the group's entry holds the size again,
            // the height doubled as in the DIB, and the picture's planes and bits.
            data = {file[e + 4], file[e + 5], file[e + 6], file[e + 7]};
            // Undoes the one-byte form, as the group's cursor entry has 16-bit fields and can hold
            // 256 itself.
            const std::uint32_t width = file[e] == 0 ? 256 : file[e];
            const std::uint32_t height = file[e + 1] == 0 ? 256 : file[e + 1];
            put16(directory, d, width);
            put16(directory, d + 2, height * 2);
            put16(directory, d + 4, 1);
            put16(directory, d + 6, static_cast<std::uint32_t>(file[at + 14] | file[at + 15] << 8));
            // Counts the 4 hot spot bytes put in front of the picture.
            put32(directory, d + 8, static_cast<std::uint32_t>(bytes + 4));
        } else {
            // The first 12 bytes of an icon's entry, up to and including the size, are the same in
            // both layouts.
            std::copy(file.begin() + static_cast<std::ptrdiff_t>(e),
                      file.begin() + static_cast<std::ptrdiff_t>(e + 12),
                      directory.begin() + static_cast<std::ptrdiff_t>(d));
        }
        // Must match the ID given to the picture's resource below, as this is the link between
        // group and picture.
        put16(directory, d + 12, static_cast<std::uint32_t>(firstId + i));
        data.insert(data.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                    file.begin() + static_cast<std::ptrdiff_t>(at + bytes));
        out.push_back({{cursor ? std::uint16_t{1} : std::uint16_t{3}, {}},
                       {static_cast<std::uint16_t>(firstId + i), {}},
                       language,
                       std::move(data)});
    }
    // The group types are the picture types plus 11: 12 for cursors, 14 for icons. The group comes
    // last, after its pictures, and is made even when the file holds none.
    out.push_back(
        {{cursor ? std::uint16_t{12} : std::uint16_t{14}, {}}, group, language, std::move(directory)});
    return out;
}

}  // namespace samples
