// The digit patterns of the windows' texts.
#include "platform/text_format.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct FormatCase {
    std::int64_t value;
    const char* pattern;
    const char* expected;
};

TEST(TextFormat, PatternsGroupPadAndShowEveryDigit) {
    const FormatCase cases[] = {
        {0, "###,###,###", ""},  // an empty file shows no digits at all
        {7, "###,###,###", "7"},
        {999, "###,###,###", "999"},
        {1000, "###,###,###", "1,000"},
        {1234567, "###,###,###", "1,234,567"},
        {3221225472, "###,###,###", "3,221,225,472"},  // more than nine digits are all shown
        {0, "00", "00"},
        {1, "00", "01"},
        {99, "00", "99"},
        {100, "00", "100"},
        {-1, "00", "-01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.value, c.pattern), c.expected) << c.value << " with " << c.pattern;
    }
}

}  // namespace
}  // namespace platform
