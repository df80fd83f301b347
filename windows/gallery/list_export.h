// The gallery's list as a file: exactly the lines imsift-scan prints for the same search (tab-
// separated, or JSON Lines when the name ends in .jsonl, .ndjson or .json), written whole or not at all.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "engine/found_image.h"
#include "engine/search_options.h"
#include "frontend/listing_line.h"

namespace gallery {

// The format a list saved under `path` takes, by its ending.
frontend::ListingFormat listingFormatFor(const std::string& path);

// imsift-scan's style for a search with `validation`, in `format`: of one source, or, with the source
// column shown, of several (or a folder walked by -r).
frontend::ListingStyle listingStyleFor(engine::Validation validation, frontend::ListingFormat format,
                                       frontend::SourceColumn source = frontend::SourceColumn::Hidden);

// The lines for `images` of `sourcePath`, in `style`; for JSON lines the source is read again for
// each picture's digest. Throws platform::FileError when it cannot be.
std::string listingText(std::span<const engine::FoundImage* const> images,
                        const frontend::ListingStyle& style, const std::string& sourcePath);
// The same for images of several sources, `sourceOf` giving each one's path.
std::string listingText(std::span<const engine::FoundImage* const> images,
                        const frontend::ListingStyle& style,
                        const std::function<const std::string&(const engine::FoundImage&)>& sourceOf);

// Writes `text` to `path`, replacing a file of that name only once the new one is complete.
// Throws platform::FileError.
void writeListing(const std::string& path, const std::string& text);

}  // namespace gallery
