// libFuzzer's entry point for the engine's fuzz target.
#include <cstddef>
#include <cstdint>

#include "fuzz/engine_fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::fuzzEngineOnce(data, size);
    return 0;
}
