// AVI clips describe their video stream with a BITMAPINFOHEADER (the "strf" chunk of a stream's
// "strl" list). It says how the frames are coded, not that a picture follows it, so the header
// rule must not take it for a bitmap.
#pragma once

#include <cstdint>

#include "engine/source_view.h"

namespace engine {

// Whether the bytes at 0-based offset `q` are the payload of a "strf" chunk in a "strl" list of
// the "hdrl" list of a RIFF "AVI " form that holds `q`. Reads nothing past the 8 bytes before
// `q` unless they are a "strf" chunk's header.
bool isAviStreamFormat(const SourceView& source, std::int64_t q);

}  // namespace engine
