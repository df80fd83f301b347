// The contrast of the texts a window draws, read from its rendered pixels: each text's area, the
// colour most of its pixels have (the background), and the pixel that stands out most from it (the
// text's own colour, where a glyph is drawn solid).
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

class frmImsift;

namespace mainwindowtest {

// A text the window draws, by what it is and where, in the window's own coordinates.
struct TextArea {
    QString name;
    QRect area;
};

// The WCAG contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// The highest contrast a pixel of `area` has against the colour most of its pixels have.
double textContrast(const QImage& image, const QRect& area);

// Where the main window draws its texts: labels, panels, the frame's caption, the option buttons,
// the buttons and the menu bar's titles (without their frames and marks, which are not text).
std::vector<TextArea> textAreasOf(frmImsift& window);

// The main window as drawn now, in its own coordinates.
QImage renderedWindow(frmImsift& window);

}  // namespace mainwindowtest
