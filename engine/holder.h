// What a source's own tables say of the bytes that start at a candidate: a resource's data or
// an icon directory's entry names their kind and size. The header rule takes that as evidence
// beside the header's own fields.
#pragma once

#include <cstdint>

namespace engine {

// Which kind of picture the table says the bytes are.
enum class HolderKind { Bitmap, Icon };

struct Holder {
    HolderKind kind = HolderKind::Bitmap;
    std::int64_t bytes = 0;  // the size the table gives, counted from the candidate
};

}  // namespace engine
