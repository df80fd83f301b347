// Mixin that places a control at an absolute position in its container, in twips. It keeps the twip values
// it was given, so code that sets a size reads back exactly the same number.
#pragma once

#include "platform/gui/twips.h"

namespace platform {

template <class Widget>
class TwipPlaced : public Widget {
  public:
    explicit TwipPlaced(QWidget* parent) : Widget(parent) {}

    // Returns the left edge, in twips, relative to the container.
    int Left() const { return m_left; }
    // Returns the top edge, in twips, relative to the container.
    int Top() const { return m_top; }
    // Returns the width in twips.
    int Width() const { return m_width; }
    // Returns the height in twips.
    int Height() const { return m_height; }
    // Moves the left edge.
    void setLeft(int twips) { place(twips, m_top, m_width, m_height); }
    // Moves the top edge.
    void setTop(int twips) { place(m_left, twips, m_width, m_height); }
    // Sets the width.
    void setWidth(int twips) { place(m_left, m_top, twips, m_height); }
    // Sets the height.
    void setHeight(int twips) { place(m_left, m_top, m_width, twips); }
    // Sets position and size at once.
    void place(int left, int top, int width, int height) {
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
        this->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    }

  private:
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace platform
