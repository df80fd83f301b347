// Saving many found images into one folder at once: each is written whole from its source into a
// new unnamed file and then named as imsift-scan --out names it, from its own source, with the next
// free number, never replacing a file, so a failure or a stop leaves only complete images behind.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/found_image.h"
#include "platform/binary_file.h"
#include "platform/file_error.h"

namespace frontend {

// One image to save and the source it was found in: read through `source`, named from `sourcePath`;
// with no `source`, read from `sourcePath`, opened once for the images of that source that follow.
struct SourcedImage {
    platform::BinaryFile* source = nullptr;
    const std::string* sourcePath = nullptr;
    const engine::FoundImage* image = nullptr;
};

struct SaveManyResult {
    std::int64_t saved = 0;
    bool stopped = false;
    std::optional<platform::FileError> failure;  // what stopped the saving, if anything did
    std::vector<std::string> savedPaths;         // every image saved, in order
};

// Saves `images` into the existing folder `folder`, in order, and makes them durable. `goOn` is
// called after each image with the count saved so far; false stops there. The first failure stops
// the saving and is returned.
SaveManyResult saveImageFiles(std::span<const SourcedImage> images, const std::string& folder,
                              const std::function<bool(std::int64_t saved)>& goOn);

}  // namespace frontend
