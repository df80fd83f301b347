// Which found images are repeats: the same stand-alone file, byte for byte, as an image found before
// them. The finder hands over, image by image in the order found, a class shared by all images of the
// same bytes; this keeps, for each view, the first image of each class among the view's cells (the one
// shown when repeats are hidden) and how many cells that class has there. On the window's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "windows/gallery/view_choice.h"

namespace gallery {

class Repeats {
  public:
    // A class no image has: an image whose class is not known yet.
    static constexpr std::uint32_t kUnknown = UINT32_MAX;

    // How many images, from the first found, have their class.
    std::size_t settledCount() const { return m_classOf.size(); }
    // Gives the next image its class; `iconCell` tells whether it is a cell of the icon view. Appends to
    // `changed` the firsts whose count grew (the image itself, when it is a first).
    void settleNext(std::uint32_t repeatClass, bool iconCell, std::vector<std::size_t>& changed);

    // Whether `item` is known to repeat an image found before it among `view`'s cells.
    bool isRepeat(std::size_t item, ViewChoice view) const;
    // How many cells of `view` have the bytes of `item`, when `item` is the first of them; else 0.
    std::uint32_t copies(std::size_t item, ViewChoice view) const;

  private:
    struct First {
        std::uint32_t item = 0;
        std::uint32_t copies = 0;  // 0: no cell of this class yet
    };
    const std::vector<First>& tally(ViewChoice view) const {
        return view == ViewChoice::Pictures ? m_pictures : m_icons;
    }

    std::vector<std::uint32_t> m_classOf;  // by item
    std::vector<First> m_pictures;         // by class
    std::vector<First> m_icons;            // by class
};

}  // namespace gallery
