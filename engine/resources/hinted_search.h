// std::lower_bound that starts from where the last search ended: a scan asks for places in the
// order they lie, so the answer is most often the same as the last one or a few steps on. Any
// hint gives the right answer; a poor one costs a search of the whole range.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace engine {

// The first element of [first, last) not `less` than `value`, as std::lower_bound finds it;
// `hint` is the index the last search gave, and is set to this one's.
template <typename It, typename T, typename Less>
It hintedLowerBound(It first, It last, std::size_t& hint, const T& value, Less less) {
    const auto size = static_cast<std::size_t>(std::distance(first, last));
    std::size_t at = std::min(hint, size);
    if (at < size && less(first[at], value)) {
        // Forward in doubling steps from the hint, then a search of the last step.
        std::size_t low = at + 1;
        std::size_t step = 1;
        while (low + step <= size && less(first[low + step - 1], value)) {
            low += step;
            step *= 2;
        }
        at = static_cast<std::size_t>(
            std::lower_bound(first + low, first + std::min(low + step, size), value, less) - first);
    } else if (at > 0 && !less(first[at - 1], value)) {
        // Back in doubling steps: `high` is not less than the value, the answer is at most it.
        std::size_t high = at - 1;
        std::size_t step = 1;
        while (high >= step && !less(first[high - step], value)) {
            high -= step;
            step *= 2;
        }
        const std::size_t low = high >= step ? high - step + 1 : 0;
        at = static_cast<std::size_t>(std::lower_bound(first + low, first + high, value, less) - first);
    }
    hint = at;
    return first + at;
}

}  // namespace engine
