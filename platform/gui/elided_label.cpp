// ElidedLabel: the shown text is made again from the whole one at every resize.
#include "platform/gui/elided_label.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include "platform/gui/path_ellipsis.h"

namespace platform {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // Plain text keeps a name holding markup-like characters literal, so what is drawn is what
    // fit() measures.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void ElidedLabel::setFullText(const QString& text, TextSpan path) {
    m_full = text;
    // A span outside the text is dropped: in 10 characters, start 4 with length 6 is kept, length
    // 7 is not.
    m_path =
        path.start >= 0 && path.length > 0 && path.start + path.length <= text.size() ? path : TextSpan{};
    setToolTip(text);
    fit();
}

// The width depends on the font alone, never on the shown text, so the setText in fit() cannot
// change the width asked of the layout.
QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("……")), QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const { return minimumSizeHint(); }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

// Starts from m_full each time, so a label made wider regains what it had left out.
void ElidedLabel::fit() {
    const QFontMetrics metrics(font());
    const int room = contentsRect().width();
    const auto fits = [&](const QString& candidate) { return metrics.horizontalAdvance(candidate) <= room; };
    if (fits(m_full)) {
        setText(m_full);
        return;
    }
    if (m_path.length > 0) {
        const QString before = m_full.left(m_path.start);
        const QString after = m_full.mid(m_path.start + m_path.length);
        // Each candidate path is measured together with the text around it.
        const QString shortened =
            shortenPath(m_full.mid(m_path.start, m_path.length),
                        [&](const QString& path) { return fits(before + path + after); });
        // Still too wide, the whole text is cut in its middle instead.
        if (fits(before + shortened + after)) {
            setText(before + shortened + after);
            return;
        }
    }
    setText(metrics.elidedText(m_full, Qt::ElideMiddle, room));
}

}  // namespace platform
