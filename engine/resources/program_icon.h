// The program's own icon, as Windows shows it for the file: the first icon group in resource
// order (names before IDs, IDs ascending) that can be made whole.
#pragma once

#include <optional>

#include "engine/found_image.h"
#include "engine/resources/resource_map.h"
#include "engine/source_view.h"

namespace engine {

// The program's icon as a found icon group, or nullopt when `map` holds no group that can be made.
std::optional<FoundImage> programIcon(const SourceView& source, const ResourceMap& map);

}  // namespace engine
