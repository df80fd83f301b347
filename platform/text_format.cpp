// formatNumber for the "#", "0" and "," digit patterns.
#include "platform/text_format.h"

#include <algorithm>

namespace platform {

std::string formatNumber(std::int64_t value, std::string_view pattern) {
    const auto minimumDigits = static_cast<std::size_t>(std::count(pattern.begin(), pattern.end(), '0'));
    const bool grouped = pattern.find(',') != std::string_view::npos;
    // Widen before negating, so that the most negative value has a magnitude too.
    const bool negative = value < 0;
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);

    std::string digits;
    while (magnitude > 0) {
        digits.push_back(static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    }
    while (digits.size() < minimumDigits) digits.push_back('0');

    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (grouped && i > 0 && i % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    if (negative && !digits.empty()) out.push_back('-');
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace platform
