// Builds a source file in a temporary folder, runs a search over it with a recording host, and
// keeps what the search reported.
#pragma once

#include <optional>

#include "engine/header_search.h"
#include "samples/bmp_maker.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_folder.h"

namespace testsupport {

using samples::Bytes;

// Copies `bytes` into `source` so that its first byte lands at 1-based `position`.
void placeAt(Bytes& source, platform::Position position, const Bytes& bytes);

struct SearchRun {
    engine::SearchState state;
    RecordingHost host{state};
    std::optional<platform::FileError> failure;
};

// Searches state.SourcePath (of state.SourceLength bytes) as the main window does, opening it into
// state.SourceFileNo for the host's extraction.
std::optional<platform::FileError> searchState(engine::SearchState& state,
                                               const engine::SearchOptions& options,
                                               engine::SearchHost& host);
// The same with the method alone: no validation, the whole source.
std::optional<platform::FileError> searchState(engine::SearchState& state, engine::SearchMethod method,
                                               engine::SearchHost& host);

// Writes `source` to a file in `folder` and searches it by `method`.
void runSearchOver(const TempFolder& folder, const Bytes& source, engine::SearchMethod method,
                   SearchRun& run);

// The same with every search option.
void runSearchOver(const TempFolder& folder, const Bytes& source, const engine::SearchOptions& options,
                   SearchRun& run);

}  // namespace testsupport
