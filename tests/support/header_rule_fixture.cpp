// Runs the header rule over in-memory sources and checks tables of verdicts with GoogleTest.
#include "tests/support/header_rule_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/memory_source.h"

namespace testsupport {

// The rule sees each test's bytes through a MemorySource, and an empty optional means it rejected
// them. expectVerdicts builds every case twice, as a bare bitmap and as a file, puts filler around
// both and asks the matching method at the offset where the image starts.
std::optional<engine::ValidatedImage> infoAt(const Bytes& source, std::int64_t q,
                                             const std::optional<engine::Holder>& holder) {
    const MemorySource view(source);
    return engine::validateInfoHeader(view, q, holder);
}

std::optional<engine::ValidatedImage> fileAt(const Bytes& source, std::int64_t p) {
    const MemorySource view(source);
    return engine::validateFileHeader(view, p);
}

Bytes fullPixels(const DibFields& s) {
    // A negative height marks a top-down bitmap with just as many rows, hence abs; a negative
    // product is cut to no pixels. Width 5, 24 bits and height 3 give a stride of 16 and 48 bytes.
    return pixelBytes(std::max<std::int64_t>(0, stride(s.width, s.bitCount) * std::abs(s.height)));
}

Bytes endThenPadding(std::size_t size) {
    Bytes stream(size, 0);
    // The pair 0, 1 is the end of bitmap, so `size` must be at least 2.
    stream[1] = 1;
    return stream;
}

void expectVerdicts(const std::vector<RuleCase>& cases) {
    for (const auto& c : cases) {
        const Bytes pixels = c.pixels.empty() ? fullPixels(c.fields) : c.pixels;
        const bool accepted = c.verdict == Verdict::Accepted;
        EXPECT_EQ(infoAt(embedded(kBefore, dibImage(c.fields, pixels), kAfter), kBefore).has_value(),
                  accepted)
            << "info method: " << c.what;
        EXPECT_EQ(fileAt(embedded(kBefore, bmpFile(c.fields, pixels), kAfter), kBefore).has_value(), accepted)
            << "file method: " << c.what;
    }
}

}  // namespace testsupport
