// How the label and the panel wrap text over several lines: at word boundaries, or anywhere within a
// word too long for a line (a path has no spaces); measured exactly as it is drawn.
#pragma once

#include <QFont>
#include <QString>
#include <QTextOption>

namespace platform {

// Returns the text option the controls draw wrapped text with, aligned as given.
QTextOption wrappedTextOption(Qt::Alignment alignment);

// Returns the height, in pixels, of `text` in `font` wrapped to lines of `width` pixels.
qreal wrappedTextHeight(const QString& text, const QFont& font, qreal width);

}  // namespace platform
