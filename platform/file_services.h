// Whole-file services by name: length, delete, and a copy that never leaves a half-written
// target behind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/file_error.h"

namespace platform {

// The length in bytes of the regular file at `path`. Throws FileError for a missing name, a
// folder or anything that is not a regular file.
std::int64_t fileLength(const std::string& path);

// Whether `path` names an existing folder.
bool isDirectory(const std::string& path);

// Whether the user may make files in the folder `path` (it exists, and can be written and entered).
bool canCreateFilesIn(const std::string& path);

// Deletes the file at `path` (a symbolic link itself, never what it points to). Throws FileError.
void deleteFile(const std::string& path);

enum class Overwrite { Replace, Never };

// Copies the file `from` to `to`. The bytes go to a temporary file in the target's folder, which
// is flushed and then renamed to the target, so a failure leaves any old target intact and no
// partial file. With Overwrite::Never an existing target is an error. Throws FileError.
void copyFile(const std::string& from, const std::string& to, Overwrite overwrite);

class BinaryFile;

// Makes the file `to` from what `fill` writes into it (positions from 1), in the same way as
// copyFile: nothing is seen under `to` until it is complete and flushed. Throws FileError, and
// whatever `fill` throws, leaving no trace of the new file.
void writeWholeFile(const std::string& to, Overwrite overwrite, const std::function<void(BinaryFile&)>& fill);

// Why a file cannot be written at `path` by replacing it through a new file beside it, as the
// system's error number (EISDIR, EACCES, ...), for a writer that failed without saying why; 0 when
// nothing explains it.
int whyNotWritable(const std::string& path);

}  // namespace platform
