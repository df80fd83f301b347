// The digest of a picture's made bytes (its stand-alone file, as a save would write it): the
// SHA-256 that sha256sum prints for the saved file, so that scripts can tell repeats apart and
// match saved files to the listing.
#pragma once

#include <string>

#include "engine/found_image.h"
#include "platform/binary_file.h"

namespace frontend {

// The lower-case hex SHA-256 of `image`'s stand-alone file, read from `source` a piece at a time.
// Throws platform::FileError when the source cannot be read.
std::string pictureDigest(platform::BinaryFile& source, const engine::FoundImage& image);

}  // namespace frontend
