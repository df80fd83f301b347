// The one work file into which each accepted image is written, in the instance's private
// directory, and ClearWorkFile which empties it.
#pragma once

#include <string>

#include "engine/search_state.h"

namespace engine {

inline constexpr const char* kWorkFileName = "imsift.tmp";

// The work file's full path, or an empty one when the instance has no private directory.
std::string workFilePath();

// Deletes the work file and returns its path (empty: no private directory, nothing deleted). Never
// fails towards its caller: a missing file, the usual case, and any other failure to delete are ignored.
std::string clearWorkFile();

// Sets WorkPath and deletes the file there, as clearWorkFile does.
void ClearWorkFile(SearchState& state);

}  // namespace engine
