// The two header searches behind Start: one algorithm that walks the source in blocks and tests
// every position holding the method's trigger byte, driven by a row of the method table.
#pragma once

#include <optional>

#include "engine/search_host.h"
#include "engine/search_options.h"
#include "engine/search_state.h"
#include "platform/file_error.h"

namespace engine {

// Runs a whole search of state.SourcePath by `method`, reporting through `host`. A source that
// cannot be opened or read (or a work file that cannot be written) stops the search with a status
// message naming the file and the reason; the error is also returned. Empty on a finished search.
std::optional<platform::FileError> runSearch(const SearchOptions& options, SearchState& state,
                                             SearchHost& host);

// The same with the method alone: no validation, the whole source.
std::optional<platform::FileError> runSearch(SearchMethod method, SearchState& state, SearchHost& host);

// The file-header search: "BM" headers whose bfSize is plausible.
std::optional<platform::FileError> SearchFileHeader(SearchState& state, SearchHost& host);

// The information-header search: 40-byte headers whose biSizeImage is plausible.
std::optional<platform::FileError> SearchInfoHeader(SearchState& state, SearchHost& host);

}  // namespace engine
