// How imsift-scan words a file failure on its one line: what could not be done, to which path, why.
#pragma once

#include <string>

#include "platform/file_error.h"

namespace cli {

// "cannot read PATH: REASON", "cannot write PATH: REASON", or "PATH: REASON" for a source that
// changed while being read.
std::string failureText(const platform::FileError& error);

// Whether `error` is about reading a source rather than writing an image or the listing.
bool isReadFailure(const platform::FileError& error);

}  // namespace cli
