// A resource's type says which kind of picture its data is; its size where the data ends.
#include "engine/holder.h"

namespace engine {
namespace {

constexpr std::int64_t kCursorHotSpotBytes = 4;

}  // namespace

std::optional<Holder> pictureHolderAt(const ResourceMap& resources, std::int64_t offset) {
    const ResourceLeaf* leaf = resources.leafOfPictureAt(offset);
    if (leaf == nullptr || leaf->type.named) return std::nullopt;
    const Holder holder{leaf->type.id == rt::kBitmap ? HolderKind::Bitmap : HolderKind::Icon,
                        leaf->offset + leaf->size - offset};
    switch (leaf->type.id) {
        case rt::kBitmap:
        case rt::kIcon:
            return leaf->offset == offset ? std::optional(holder) : std::nullopt;
        case rt::kCursor:
            // A cursor's picture follows its hot spot; the hot spot itself is no picture.
            return leaf->offset + kCursorHotSpotBytes == offset ? std::optional(holder) : std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace engine
