// Setting one colour of a widget's palette, which the forms and labels do for their back and fore
// colours.
#pragma once

#include <QPalette>
#include <QWidget>

namespace platform {

// Gives `widget` the colour `color` for `role`, leaving the palette's other colours as they are.
inline void setPaletteColor(QWidget& widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(role, color);
    widget.setPalette(palette);
}

}  // namespace platform
