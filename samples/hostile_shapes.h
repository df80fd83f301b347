// Hostile layouts made in code, for the tests, the fuzz seeds and the benchmark alike: many
// candidates that each would walk the same long stretch of the source.
#pragma once

#include <cstddef>
#include <cstdint>

#include "samples/bmp_maker.h"

namespace samples {

// `count` PNG heads of 41 bytes (signature, the IHDR of a 2 x 2 RGBA picture, the next chunk's
// length and type), each announcing one IDAT chunk that runs to the end of a `tail`-byte zero tail.
Bytes pngHeads(std::size_t count, std::size_t tail);

// The bytes sharedRleTail's files take each.
inline constexpr std::size_t kSharingFileBytes = 158;

// `count` BMP files of kSharingFileBytes with V5 headers whose linked profile (16 bytes after a
// one-colour table, and on to the pixels) lets their pixels lie far away, all pointing at one
// RLE8 stream of a `side` x `side` picture after them: each file, alone, is one a reader takes.
Bytes sharedRleTail(std::size_t count, std::int32_t side);

}  // namespace samples
