// Where a long walk over a picture's bytes (a PNG's chunks, an RLE stream) must give up: at the
// start of another header that would walk the same bytes. No real writer puts one picture's
// header inside another's chunks or stream, and ending each walk at the next head keeps all
// walks of a search together linear in the source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/source_view.h"

namespace engine {

// Png: a PNG signature followed by IHDR's length and type. Rle: a DIB header of one of the
// sizes a file or the information method takes, one plane, and RLE8 at 8 bits or RLE4 at 4.
enum class WalkHead { Png, Rle };

// The bytes a head of `kind` takes.
std::size_t headBytes(WalkHead kind);

// Whether a head of `kind` starts at any 0-based offset in [from, to). Reads the source a
// bounded piece at a time.
bool headStartsIn(const SourceView& source, std::int64_t from, std::int64_t to, WalkHead kind);

// Whether a head of `kind` starts at an index below `starts` of `bytes`, which holds
// headBytes(kind) - 1 bytes more than that: for a walk that reads its pieces itself.
bool headStartsInBytes(std::span<const std::uint8_t> bytes, std::size_t starts, WalkHead kind);

}  // namespace engine
