// Repeats: a class per image, and per view the first cell and the count of each class.
#include "windows/gallery/repeats.h"

namespace gallery {
void Repeats::settleNext(std::uint32_t repeatClass, bool iconCell, std::vector<std::size_t>& changed) {
    // The item number is the count of classes so far, so classes must arrive once per image, in
    // the order found.
    const auto item = static_cast<std::uint32_t>(m_classOf.size());
    m_classOf.push_back(repeatClass);
    // An image of unknown class still takes its place in m_classOf, so later numbers stay right,
    // but no tally counts it.
    if (repeatClass == kUnknown) return;
    const auto tallyIn = [&](std::vector<First>& tally) {
        if (repeatClass >= tally.size()) tally.resize(std::size_t{repeatClass} + 1);
        First& first = tally[repeatClass];
        if (first.copies == 0) first.item = item;
        ++first.copies;
        changed.push_back(first.item);
    };
    tallyIn(m_pictures);
    // Each view has its own first: if items 2 and 5 share a class and only 5 is an icon cell,
    // pictures hold item 2 with 2 copies, icons item 5 with 1.
    if (iconCell) tallyIn(m_icons);
}

bool Repeats::isRepeat(std::size_t item, ViewChoice view) const {
    if (item >= m_classOf.size() || m_classOf[item] == kUnknown) return false;
    const std::vector<First>& firsts = tally(view);
    const std::uint32_t repeatClass = m_classOf[item];
    // The tally can be shorter than the class number when no cell of that class, or of a later
    // one, has come up in this view.
    return repeatClass < firsts.size() && firsts[repeatClass].copies > 0 && firsts[repeatClass].item != item;
}

std::uint32_t Repeats::copies(std::size_t item, ViewChoice view) const {
    if (item >= m_classOf.size() || m_classOf[item] == kUnknown) return 0;
    const std::vector<First>& firsts = tally(view);
    const std::uint32_t repeatClass = m_classOf[item];
    if (repeatClass >= firsts.size() || firsts[repeatClass].item != item) return 0;
    return firsts[repeatClass].copies;
}

}  // namespace gallery
