// Which found images make up each of a program's icon and cursor groups: a group names its members by
// where their bytes lie in its source, and each member is also an image the search found there. This
// ties the two, whichever was found first, so a group's cell can draw its largest member and show them
// all. Places are told apart by source, for a gallery of several.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/found_image.h"

namespace gallery {

class IconGroups {
  public:
    // Takes the image found as item `item` in source `source`. Returns the groups (items) that name
    // it, when it is a member: their cells may draw it now.
    std::vector<std::size_t> add(std::size_t item, const engine::FoundImage& image, std::uint32_t source);

    // The items of the members of `group` (of source `source`) in the group's order; nothing for a
    // member not found (the search stopped before it, or it lies outside the range searched).
    std::vector<std::optional<std::size_t>> membersOf(const engine::FoundImage& group,
                                                      std::uint32_t source) const;
    // The item of the member `group` is drawn by: its largest (most pixels, then most bits), the
    // first of equals; nothing when none of them was found. `found` gives the image of an item.
    template <typename Found>
    std::optional<std::size_t> drawnMember(const engine::FoundImage& group, std::uint32_t source,
                                           Found&& found) const;
    // The groups that name the member `member` of source `source`.
    std::vector<std::size_t> groupsNaming(const engine::FoundImage& member, std::uint32_t source) const;

  private:
    // A place in one of the gallery's sources.
    struct Place {
        std::uint32_t source;
        platform::Position at;
        bool operator==(const Place&) const = default;
    };
    struct PlaceHash {
        std::size_t operator()(const Place& place) const {
            return std::hash<platform::Position>()(place.at) ^
                   (std::size_t{place.source} * 0x9E3779B97F4A7C15U);
        }
    };
    std::unordered_map<Place, std::size_t, PlaceHash> m_memberAt;              // by candidate
    std::unordered_map<Place, std::vector<std::size_t>, PlaceHash> m_namedBy;  // by a member's start
};

template <typename Found>
std::optional<std::size_t> IconGroups::drawnMember(const engine::FoundImage& group, std::uint32_t source,
                                                   Found&& found) const {
    std::optional<std::size_t> drawn;
    std::int64_t mostPixels = -1;
    int mostBits = -1;
    for (const std::optional<std::size_t>& item : membersOf(group, source)) {
        if (!item) continue;
        const engine::FoundImage& member = found(*item);
        const std::int64_t pixels =
            std::int64_t{member.width} * (member.height < 0 ? -member.height : member.height);
        if (pixels > mostPixels || (pixels == mostPixels && member.bitCount > mostBits)) {
            drawn = item;
            mostPixels = pixels;
            mostBits = member.bitCount;
        }
    }
    return drawn;
}

}  // namespace gallery
