// readIconGroup and the made file's directory. An icon's entry keeps the group's own bytes, which
// the resource compiler copied from the icon file; a cursor's entry is made again from its
// picture, with the hot spot the cursor's data keeps in front of it.
#include "engine/resources/icon_group.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/header_rule.h"
#include "engine/icon_file.h"
#include "engine/little_endian.h"
#include "engine/png_rule.h"

namespace engine {
namespace {

// Turns a group directory from a program's resources into the parts of a standalone icon or cursor
// file. planIconGroup checks the directory and finds its members through the map,
// completeIconGroup validates their pictures, and the file's header and length are computed from
// the result. A plan's problem travels with the members found before it, so a bad picture among
// those is told first. Member offsets point past a cursor's hot spot, which the later steps rely
// on.
constexpr std::int64_t kGroupHeaderBytes = 6;
constexpr std::int64_t kGroupEntryBytes = 14;
constexpr std::int64_t kHotSpotBytes = 4;
constexpr std::uint16_t kIconType = 1;
constexpr std::uint16_t kCursorType = 2;

// A side has one byte in the entry, where 0 stands for 256: 48 gives 48, 256 gives 0, and so does
// anything larger.
std::uint8_t sizeByte(std::int64_t pixels) {
    return pixels > 0 && pixels < 256 ? static_cast<std::uint8_t>(pixels) : 0;
}

// The colours a palette picture's entry counts: its palette's entries below 256, else 0.
std::uint8_t colourCount(const SourceView& source, std::int64_t dib, std::int16_t bitCount) {
    if (bitCount <= 0 || bitCount > 8) return 0;
    // Offset 32 of the info header counts the colours used, 0 meaning a full palette. At 4 bits,
    // 10 gives 10 and 0 gives 16; at 8 bits, 0 gives 256, which overflows the byte and becomes 0.
    const std::uint32_t used = le::u32At(source, dib + 32);
    const std::uint32_t most = 1U << bitCount;
    const std::uint32_t colours = used > 0 && used <= most ? used : most;
    return colours < 256 ? static_cast<std::uint8_t>(colours) : 0;
}

// Validates the picture of `member` and fills in its size; false when it is no picture.
bool validateMember(const SourceView& source, IconGroupMember& member) {
    // A PNG that runs past the member's bytes is refused at once, without a try as a bitmap; one
    // that ends short of them is accepted.
    if (const std::optional<ValidatedPng> png = validatePng(source, member.offset)) {
        if (png->extent > member.bytes) return false;
        member.png = png;
        member.width = png->width;
        member.height = png->height;
        member.bitCount = png->bitCount;
        return true;
    }
    const std::optional<ValidatedImage> dib = validateInfoHeader(source, member.offset);
    if (!dib || dib->extent > member.bytes) return false;
    member.width = dib->width;
    // An icon's bitmap counts its colour rows and mask rows in one height: a stored 64 is a
    // picture 32 high.
    member.height = dib->storedHeight / 2;
    member.bitCount = dib->bitCount;
    return true;
}

}  // namespace

IconGroupPlan planIconGroup(const SourceView& source, const ResourceMap& map, const ResourceLeaf& directory) {
    IconGroupPlan plan;
    IconGroup& group = plan.group;
    group.cursor = directory.type.id == rt::kGroupCursor;
    group.directory = &directory;
    if (directory.size < kGroupHeaderBytes) return {group, "a group directory too short"};
    const std::uint16_t type = le::u16At(source, directory.offset + 2);
    const std::int64_t count = le::u16At(source, directory.offset + 4);
    if (le::u16At(source, directory.offset) != 0 || type != (group.cursor ? kCursorType : kIconType))
        return {group, "a group directory of no known kind"};
    if (count == 0) return {group, "a group with no members"};
    // A 16-bit count summed in 64 bits cannot overflow: 3 members need 6 + 42 = 48 bytes. The read
    // below depends on this check.
    if (kGroupHeaderBytes + count * kGroupEntryBytes > directory.size)
        return {group, "a group directory naming more members than it holds"};
    std::vector<std::uint8_t> entries(static_cast<std::size_t>(count * kGroupEntryBytes));
    source.read(directory.offset + kGroupHeaderBytes, entries);

    const char* what = group.cursor ? "cursor" : "icon";
    group.members.reserve(static_cast<std::size_t>(count));
    for (std::size_t at = 0; at < entries.size(); at += kGroupEntryBytes) {
        const std::uint8_t* e = entries.data() + at;
        IconGroupMember member;
        member.id = le::u16(e + 12);
        const ResourceLeaf* leaf = map.find(group.cursor ? rt::kCursor : rt::kIcon, member.id);
        if (leaf == nullptr)
            return {group, std::string(what) + " #" + std::to_string(member.id) +
                               " named by the group is not in the file"};
        const std::int64_t skip = group.cursor ? kHotSpotBytes : 0;
        member.offset = leaf->offset + skip;
        // The size is the leaf's, not the one in the group's entry. A cursor resource of 4 bytes
        // leaves 0 and is refused.
        member.bytes = leaf->size - skip;
        if (member.bytes <= 0)
            return {group, std::string(what) + " #" + std::to_string(member.id) +
                               " named by the group holds no picture"};
        // A cursor's entry stays zero here: it needs the picture's size, known only once
        // completeIconGroup has validated it.
        if (!group.cursor) std::copy(e, e + 8, member.entry.begin());
        group.members.push_back(member);
    }
    // The made file's offsets are 32-bit: a group that would not fit there is no icon file.
    if (iconGroupFileLength(group) > std::int64_t{UINT32_MAX})
        plan.problem = "a group too large for one file";
    return plan;
}

IconGroupRead completeIconGroup(const SourceView& source, IconGroupPlan plan) {
    IconGroup& group = plan.group;
    for (IconGroupMember& member : group.members) {
        if (!validateMember(source, member))
            return {std::nullopt, std::string(group.cursor ? "cursor" : "icon") + " #" +
                                      std::to_string(member.id) + " named by the group holds no picture"};
        if (group.cursor) {
            std::array<std::uint8_t, kHotSpotBytes> hotSpot{};
            source.read(member.offset - kHotSpotBytes, hotSpot);
            member.entry[0] = sizeByte(member.width);
            member.entry[1] = sizeByte(member.height);
            member.entry[2] = member.png ? 0 : colourCount(source, member.offset, member.bitCount);
            std::copy(hotSpot.begin(), hotSpot.end(), member.entry.begin() + 4);
        }
    }
    // This waits until the kept members have passed, to keep the directory's order. Past it the
    // group has at least one member, since an empty one came with a problem, so index 0 is valid
    // for `largest`.
    if (!plan.problem.empty()) return {std::nullopt, std::move(plan.problem)};
    const auto pixels = [](const IconGroupMember& m) { return std::int64_t{m.width} * m.height; };
    for (std::size_t i = 1; i < group.members.size(); ++i) {
        const IconGroupMember& a = group.members[i];
        const IconGroupMember& best = group.members[group.largest];
        // Strict comparisons leave a full tie with the earlier member. For 32x32 at 8 bits, 32x32
        // at 32 bits and 48x48 at 4 bits, `largest` goes 0, 1, 2.
        if (pixels(a) > pixels(best) || (pixels(a) == pixels(best) && a.bitCount > best.bitCount))
            group.largest = i;
    }
    return {std::move(group), {}};
}

IconGroupRead readIconGroup(const SourceView& source, const ResourceMap& map, const ResourceLeaf& directory) {
    return completeIconGroup(source, planIconGroup(source, map, directory));
}

std::vector<std::uint8_t> iconGroupFileHeader(const IconGroup& group) {
    const std::size_t count = group.members.size();
    std::vector<std::uint8_t> out(kIconDirSize + kIconDirEntrySize * count, 0);
    const auto put16 = [&](std::size_t at, std::uint32_t v) {
        out[at] = static_cast<std::uint8_t>(v);
        out[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    put16(2, group.cursor ? kCursorType : kIconType);
    put16(4, static_cast<std::uint32_t>(count));
    // Pictures follow with no gaps: members of 1000 and 500 bytes give a 38-byte header, offsets
    // 38 and 1038, and a file of 1538 bytes.
    std::int64_t dataAt = static_cast<std::int64_t>(out.size());
    for (std::size_t i = 0; i < count; ++i) {
        const IconGroupMember& m = group.members[i];
        const std::size_t e = kIconDirSize + kIconDirEntrySize * i;
        std::copy(m.entry.begin(), m.entry.begin() + 8, out.begin() + static_cast<std::ptrdiff_t>(e));
        // The casts lose nothing for a completed group, as planIconGroup reports a file length
        // above 32 bits as a problem.
        put32(e + 8, static_cast<std::uint32_t>(m.bytes));
        put32(e + 12, static_cast<std::uint32_t>(dataAt));
        dataAt += m.bytes;
    }
    return out;
}

// Must add up the same sizes that iconGroupFileHeader lays out, because planIconGroup uses it to
// tell whether those offsets fit.
std::int64_t iconGroupFileLength(const IconGroup& group) {
    std::int64_t length = static_cast<std::int64_t>(kIconDirSize + kIconDirEntrySize * group.members.size());
    for (const IconGroupMember& m : group.members) length += m.bytes;
    return length;
}

}  // namespace engine
