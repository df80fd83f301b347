// The search fixture.
#include "tests/support/search_fixture.h"

#include <algorithm>

namespace testsupport {

// Plants images in a source and runs searches over it. placeAt drops what would pass the source's
// end: 10 bytes at position 98 of 100 leave 3. The position must be from 1 to the size plus 1, or
// the unsigned subtraction wraps. The overloads taking a bare method fill in the options and call
// the fuller ones.
void placeAt(Bytes& source, platform::Position position, const Bytes& bytes) {
    const auto at = static_cast<std::size_t>(position - 1);
    const std::size_t fits = std::min(bytes.size(), source.size() - at);
    std::copy_n(bytes.begin(), fits, source.begin() + static_cast<std::ptrdiff_t>(at));
}

std::optional<platform::FileError> searchState(engine::SearchState& state,
                                               const engine::SearchOptions& options,
                                               engine::SearchHost& host) {
    return engine::openAndSearch(state.SourcePath, state.SourceFileNo, state.SourceLength, options, host);
}

std::optional<platform::FileError> searchState(engine::SearchState& state, engine::SearchMethod method,
                                               engine::SearchHost& host) {
    return searchState(state, engine::SearchOptions{method, engine::Validation::Off, std::nullopt}, host);
}

void runSearchOver(const TempFolder& folder, const Bytes& source, engine::SearchMethod method,
                   SearchRun& run) {
    runSearchOver(folder, source, engine::SearchOptions{method, engine::Validation::Off, std::nullopt}, run);
}

void runSearchOver(const TempFolder& folder, const Bytes& source, const engine::SearchOptions& options,
                   SearchRun& run) {
    // Path and length must be in the state before the search, because searchState takes both from
    // there; run.host was built on the same state.
    run.state.SourcePath = folder.write("source.exe", source);
    run.state.SourceLength = static_cast<std::int64_t>(source.size());
    run.failure = searchState(run.state, options, run.host);
}

}  // namespace testsupport
