// The standard streams as a batch program needs them: guarded against being closed, written
// with the system's reason for a failure, and whether output and error share one terminal.
#pragma once

#include <string_view>

namespace platform {

// Gives each closed standard descriptor (0, 1, 2) a stand-in open for reading only, so that no
// file the program opens later becomes its output, and writing there fails as it would have.
void guardStandardStreams();

// Whether standard output is open for writing.
bool standardOutputWritable();

// Writes all of `bytes` to standard output. Throws FileError (FileOp::Write, "standard output").
void writeStandardOutput(std::string_view bytes);

// Writes `bytes` to standard error; a failure there has nowhere to be told, so it is ignored.
void writeStandardError(std::string_view bytes);

// True when standard error is a terminal and standard output is that same terminal.
bool outputSharesErrorTerminal();

}  // namespace platform
