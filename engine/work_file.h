// The one work file into which each accepted image is written, in the instance's private
// directory, and ClearWorkFile which empties it.
#pragma once

#include "engine/search_state.h"

namespace engine {

inline constexpr const char* kWorkFileName = "imsift.tmp";

// Sets WorkPath and deletes the file there. Never fails towards its caller: a missing file,
// the usual case, and any other failure to delete are ignored.
void ClearWorkFile(SearchState& state);

}  // namespace engine
