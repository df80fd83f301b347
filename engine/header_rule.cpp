// Placeholder until the header rule lands: nothing passes.
#include "engine/header_rule.h"

namespace engine {

std::optional<ValidatedImage> validateFileHeader(const SourceView&, std::int64_t) { return std::nullopt; }

std::optional<ValidatedImage> validateInfoHeader(const SourceView&, std::int64_t) { return std::nullopt; }

}  // namespace engine
