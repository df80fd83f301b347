// Label: plain wrapped text painted in its own colours.
#include "platform/gui/label.h"

#include <QAccessible>
#include <QPainter>
#include <QTextOption>

#include "platform/gui/form.h"
#include "platform/gui/palette_color.h"
#include "platform/gui/path_ellipsis.h"
#include "platform/gui/wrapped_text.h"

namespace platform {

Label::Label(QWidget* container, const QString& caption, int left, int top, int width, int height)
    : TwipPlaced<QWidget>(controlParent(container)), m_caption(caption) {
    setFocusPolicy(Qt::NoFocus);
    place(left, top, width, height);
}

// An unchanged caption returns early, so code that sets the same text repeatedly causes neither a
// repaint nor a screen reader announcement.
void Label::setCaption(const QString& caption) {
    if (caption == m_caption) return;
    m_caption = caption;
    update();
    // A screen reader reads the caption as the label's name.
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void Label::setBackColor(const QColor& color) {
    // The colour is kept in the palette even while the style is Transparent, and shows once the
    // style is Opaque again.
    setPaletteColor(*this, QPalette::Window, color);
    update();
}

void Label::setBackStyle(LabelBackground style) {
    m_backStyle = style;
    update();
}

void Label::setForeColor(const QColor& color) {
    // The role is set for all of the palette's colour groups, so after this call a disabled label
    // draws in the same colour as an enabled one.
    setPaletteColor(*this, QPalette::WindowText, color);
    update();
}

void Label::setEllipsis(LabelEllipsis ellipsis) {
    m_ellipsis = ellipsis;
    update();
}

// Worked out afresh from the current font and size on each call, so a resize or font change leaves
// nothing stale. A path fits when its text, wrapped at the label's width, is no taller than the
// label.
QString Label::shownText() const {
    if (m_ellipsis == LabelEllipsis::None) return m_caption;
    const QFont shownFont = font();
    const qreal lineWidth = width();
    const qreal room = height();
    return shortenPath(m_caption, [&](const QString& text) {
        return wrappedTextHeight(text, shownFont, lineWidth) <= room;
    });
}

void Label::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_backStyle == LabelBackground::Opaque) painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // The painter starts with the widget's own font, the same one shownText() measures with;
    // setting another here would break the fit.
    painter.drawText(QRectF(rect()), shownText(), wrappedTextOption(Qt::AlignLeft | Qt::AlignTop));
}

}  // namespace platform
