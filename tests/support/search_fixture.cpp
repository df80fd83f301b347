// The search fixture.
#include "tests/support/search_fixture.h"

#include <algorithm>

namespace testsupport {

void placeAt(Bytes& source, platform::Position position, const Bytes& bytes) {
    // Position 1 is index 0. Position 0 would wrap round to a huge index, so positions start at 1.
    const auto at = static_cast<std::size_t>(position - 1);
    // Bytes that would run past the source's end are dropped, which leaves an image cut short
    // there; the source never grows.
    const std::size_t fits = std::min(bytes.size(), source.size() - at);
    std::copy_n(bytes.begin(), fits, source.begin() + static_cast<std::ptrdiff_t>(at));
}

void runSearchOver(const TempFolder& folder, const Bytes& source, engine::SearchMethod method,
                   SearchRun& run) {
    runSearchOver(folder, source, engine::SearchOptions{method, engine::Validation::Off, std::nullopt}, run);
}

void runSearchOver(const TempFolder& folder, const Bytes& source, const engine::SearchOptions& options,
                   SearchRun& run) {
    // Path and length have to be in the state before the search starts, as it gets the source
    // through them.
    run.state.SourcePath = folder.write("source.exe", source);
    run.state.SourceLength = static_cast<std::int64_t>(source.size());
    run.failure = engine::runSearch(options, run.state, run.host);
}

}  // namespace testsupport
