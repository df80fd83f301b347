// wrappedTextHeight over QTextLayout, with the option the controls draw with.
#include "platform/gui/wrapped_text.h"

#include <QTextLayout>

namespace platform {

// Lays text out line by line without painting it and adds up the heights of the lines.
QTextOption wrappedTextOption(Qt::Alignment alignment) {
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

qreal wrappedTextHeight(const QString& text, const QFont& font, qreal width) {
    QTextLayout layout(text, font);
    layout.setTextOption(wrappedTextOption(Qt::AlignLeft));
    qreal height = 0;
    layout.beginLayout();
    // An invalid line marks the end of the text. The width must be set before the height is read,
    // since it decides where the line breaks.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return height;
}

}  // namespace platform
