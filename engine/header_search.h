// The two header searches behind Start: one algorithm that walks the source in blocks and tests
// every position holding the method's trigger byte, driven by a row of the method table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/search_host.h"
#include "engine/search_options.h"
#include "platform/binary_file.h"
#include "platform/file_error.h"

namespace engine {

// Searches the `length` bytes of `source` (open for reading; the length taken when it was chosen)
// as `options` say, handing each accepted image to `host` and telling it how the search goes. A
// source that cannot be read (or an image the host cannot write) ends the search with a Failed
// report naming the file and the reason; the error is also returned. Empty on a search that ended.
std::optional<platform::FileError> runSearch(platform::BinaryFile& source, std::int64_t length,
                                             const SearchOptions& options, SearchHost& host);

// Opens `path` into `source`, searches it as runSearch does, and closes it. A source that cannot
// be opened fails the search as one that cannot be read does: Started, then Failed.
std::optional<platform::FileError> openAndSearch(const std::string& path, platform::BinaryFile& source,
                                                 std::int64_t length, const SearchOptions& options,
                                                 SearchHost& host);

}  // namespace engine
