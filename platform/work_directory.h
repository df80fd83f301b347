// The running instance's private folder for its work file: made on first use with mode 0700 in
// a base folder no other user can write to, locked while the instance runs, and held open, so
// that everything in it is made and removed through that descriptor, never by its path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/binary_file.h"

namespace platform {

// The private folder's path, for showing and for readers that take a path. Made on the first
// call in the first usable base of workBaseCandidates() (work_base.h), after the folders of
// instances that died there are swept. Empty when no base can be used.
std::string workDirectory();

// Creates `name` (a plain name, no slash) in the private folder for writing, mode 0600, never
// through a link; it is removed at any ending of the program until deleted. Throws FileError.
BinaryFile createInWorkDirectory(const std::string& name);

// A new file in the private folder with no name at all (or one removed at once where the file
// system cannot make unnamed files), open for reading and writing; it goes when it is closed.
// Errors name `shownPath`. Throws FileError (FileOp::Create).
BinaryFile unnamedFileInWorkDirectory(const std::string& shownPath);

// The bytes of `name` in the private folder, read through the held folder, never by its path.
// Throws FileError.
std::vector<std::uint8_t> readInWorkDirectory(const std::string& name);

// Deletes `name` in the private folder; a missing file is no error. Throws FileError.
void deleteInWorkDirectory(const std::string& name);

// Removes the private folder and what it holds, if it was made; the next workDirectory() makes
// a new one, as it does when someone else removed the folder. Also runs at normal exit.
void removeWorkDirectory();

}  // namespace platform
