// The digest of a picture's made bytes (its stand-alone file, as a save would write it): the
// SHA-256 that sha256sum prints for the saved file, so that scripts can tell repeats apart and
// match saved files to the listing.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "engine/found_image.h"
#include "platform/binary_file.h"

namespace frontend {

// The lower-case hex SHA-256 of `image`'s stand-alone file, read from `source` a piece at a time.
// Throws platform::FileError when the source cannot be read.
std::string pictureDigest(platform::BinaryFile& source, const engine::FoundImage& image);
// The same, given up (nothing) once `stop` is raised: it is looked at before each piece read.
std::optional<std::string> pictureDigest(platform::BinaryFile& source, const engine::FoundImage& image,
                                         const std::atomic<bool>& stop);

}  // namespace frontend
