// What the header rule's tests share: running either method over bytes held in memory, the
// uncompressed pixels a header asks for, and a table of verdicts checked with both methods.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/header_rule.h"
#include "tests/support/dib_builder.h"

namespace testsupport {

// Filler around each image, so that neither the source's start nor its end decides a case.
inline constexpr std::size_t kBefore = 9;
inline constexpr std::size_t kAfter = 64;
inline constexpr std::int64_t kFileHeaderBytes = 14;

// The information method's test at `q` of `source`, with what a holder says of the bytes there.
std::optional<engine::ValidatedImage> infoAt(const Bytes& source, std::int64_t q,
                                             const std::optional<engine::Holder>& holder = std::nullopt);
// The file method's test at `p` of `source`.
std::optional<engine::ValidatedImage> fileAt(const Bytes& source, std::int64_t p);

// The uncompressed pixel bytes the header asks for (none for a nonsensical size).
Bytes fullPixels(const DibFields& fields);

// The shortest RLE stream: an end of bitmap.
inline const Bytes kEndOfBitmap{0, 1};
// A clean RLE stream of `size` bytes: end of bitmap, then zeros some writers pad with.
Bytes endThenPadding(std::size_t size);

enum class Verdict { Accepted, Rejected };

struct RuleCase {
    const char* what;
    DibFields fields;
    Verdict verdict;
    Bytes pixels{};  // empty: the uncompressed pixel bytes the header asks for
};

// Checks each case as a headerless image and as a BMP file: both methods give its verdict.
void expectVerdicts(const std::vector<RuleCase>& cases);

}  // namespace testsupport
