// Number formatting with the digit patterns the windows use: "###,###,###" for a grouped length
// that shows nothing for zero, "00" for a running number of at least two digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Formats `value` with a pattern of '#', '0' and ',': each '0' is a digit always shown (leading
// zeros fill them), '#' a digit shown only when significant, and a ',' anywhere groups the digits
// in threes. Extra digits are always shown; a negative value gets a leading minus sign.
std::string formatNumber(std::int64_t value, std::string_view pattern);

}  // namespace platform
