// One fuzz run over the engine: the input chooses the search method, validation, a scan range
// and an early stop, and the rest of it is the source. Shared by the libFuzzer entry point and
// the replay program that ctest runs over the kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// Searches the input's source with the options its first bytes choose, extracting each image to
// the work file and reading it back. Aborts when the engine breaks one of its promises (see the
// checks in the .cpp); returns normally otherwise.
void fuzzEngineOnce(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
