// How a search runs: its method, whether headers are validated, and which part of the source
// its candidates come from.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {

enum class SearchMethod { FileHeader, InfoHeader };

// Off: the plain acceptance tests. On: only headers that pass the full header rule.
enum class Validation { Off, On };

// Candidates whose 0-based offset lies in [offset, offset + length); headers and images that
// start inside may be read past its end. Consecutive ranges find exactly what the whole finds.
struct ScanRange {
    std::int64_t offset = 0;
    std::int64_t length = 0;
};

// Whether a validated search reads a program's resource table (to name its pictures and hand on
// its icon groups); Ignored is there to measure what reading it costs.
enum class ProgramResources { Read, Ignored };

struct SearchOptions {
    SearchMethod method = SearchMethod::FileHeader;
    Validation validation = Validation::Off;
    std::optional<ScanRange> range;  // the whole source when empty
    ProgramResources resources = ProgramResources::Read;
};

}  // namespace engine
