// What a source's own tables say of the bytes that start at a candidate: a resource's data or
// an icon directory's entry names their kind and size. The header rule takes that as evidence
// beside the header's own fields.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/resources/resource_map.h"

namespace engine {

// Which kind of picture the table says the bytes are.
enum class HolderKind { Bitmap, Icon };

struct Holder {
    HolderKind kind = HolderKind::Bitmap;
    std::int64_t bytes = 0;  // the size the table gives, counted from the candidate
};

// The holder the resource table gives a picture at 0-based `offset`: a bitmap resource's data
// starting there, or an icon's, or a cursor's behind its 4-byte hot spot. None for a resource of
// another type, or for bytes no resource starts with.
std::optional<Holder> pictureHolderAt(const ResourceMap& resources, std::int64_t offset);

}  // namespace engine
