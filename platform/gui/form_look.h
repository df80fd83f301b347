// The colours and the font every form keeps whatever the platform theme (GTK, a dark colour scheme):
// the windows draw their own fixed light grey, so their texts take fixed colours to match, and their
// controls are placed for one font. Both are what the toolkit's default theme gives.
#pragma once

#include <QFont>
#include <QPalette>

class QWidget;

namespace platform {

// Returns the light palette of the toolkit's default theme, every role of every group set.
QPalette formPalette();

// Returns the default theme's font, which the form's controls and menus are laid out for.
QFont formFont();

// Gives `widget` the form's palette and font, also when it is a window of its own (a drop-down menu).
void applyFormLook(QWidget& widget);

}  // namespace platform
