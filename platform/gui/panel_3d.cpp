// 3-D panel: caption or percentage bar, repainted lazily.
#include "platform/gui/panel_3d.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "platform/gui/form.h"
#include "platform/gui/path_ellipsis.h"
#include "platform/gui/wrapped_text.h"

namespace platform {
namespace {

// Whole percent shown: rounded down, so 100% appears only when the work is really done.
int wholePercent(double percent) { return static_cast<int>(std::floor(percent)); }

// The smallest font the two-line form may take, in points; below it the text is clipped instead.
constexpr qreal kSmallestPointSize = 6.0;

}  // namespace

Panel3D::Panel3D(QWidget* container, PanelShows shows, int left, int top, int width, int height)
    : TwipPlaced<QFrame>(controlParent(container)), m_shows(shows) {
    // The one-pixel frame takes space on each side, so a panel 100 pixels wide has a
    // contentsRect() 98 wide. Fitting and painting both work inside that rectangle.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setFocusPolicy(Qt::NoFocus);
    place(left, top, width, height);
}

void Panel3D::setCaption(const QString& caption, TextSpan path) {
    // An empty or out-of-range span falls back to the whole caption: start 8 with length 5 in a
    // 10-character caption reaches 13, so everything may be shortened.
    if (path.length <= 0 || path.start < 0 || path.start + path.length > caption.size()) {
        path = {0, caption.size()};
    }
    // Compared after the span is normalised, so repeating a call without a path matches the stored
    // full span and stops here.
    if (caption == m_caption && path.start == m_path.start && path.length == m_path.length) return;
    m_caption = caption;
    m_path = path;
    m_fitted.reset();
    setToolTip(caption);
    // A Percent panel stores the caption and shows it as the tooltip but never draws it, so it
    // needs no repaint.
    if (m_shows == PanelShows::Caption) {
        update();
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

// Tries one line in the panel's own font first, then two lines in a smaller one. The result is
// cached, and the returned reference holds only until m_fitted is next reset.
const Panel3D::FittedCaption& Panel3D::fittedCaption() const {
    if (m_fitted) return *m_fitted;
    const QRect inner = contentsRect();
    const QString before = m_caption.left(m_path.start);
    const QString path = m_caption.mid(m_path.start, m_path.length);
    const QString after = m_caption.mid(m_path.start + m_path.length);
    FittedCaption fitted{m_caption, font(), false};
    const auto oneLine = [&](const QString& shortened) {
        return QFontMetricsF(fitted.font).horizontalAdvance(before + shortened + after) <= inner.width();
    };
    const QString shortened = shortenPath(path, oneLine);
    // Checked again because shortenPath returns a bare "…" even when that does not fit, as when
    // the text around the path is too wide already.
    if (oneLine(shortened)) {
        fitted.text = before + shortened + after;
        m_fitted = fitted;
        return *m_fitted;
    }
    // Two lines, in a font just small enough for both to fit the panel's height.
    fitted.twoLines = true;
    // Shrinks in half-point steps and stops before going below the minimum: 9 points can go down
    // to 6, while 6.4 stays because 5.9 would be too small. A font sized in pixels reports -1
    // points and is left as it is.
    while (2 * QFontMetricsF(fitted.font).height() > inner.height() &&
           fitted.font.pointSizeF() - 0.5 >= kSmallestPointSize) {
        fitted.font.setPointSizeF(fitted.font.pointSizeF() - 0.5);
    }
    fitted.text = before +
                  shortenPath(path,
                              [&](const QString& candidate) {
                                  // The surrounding text is measured along with the path, since it
                                  // takes up room on the two lines but is never shortened.
                                  return wrappedTextHeight(before + candidate + after, fitted.font,
                                                           inner.width()) <= inner.height();
                              }) +
                  after;
    m_fitted = fitted;
    return *m_fitted;
}

// The panel kind is tested first, so a Percent panel never fits a caption it does not draw.
bool Panel3D::shownOnTwoLines() const { return m_shows == PanelShows::Caption && fittedCaption().twoLines; }

QFont Panel3D::shownFont() const { return m_shows == PanelShows::Caption ? fittedCaption().font : font(); }

void Panel3D::resizeEvent(QResizeEvent* event) {
    // The fit depends on the inner width and height, so it is worked out again at the next use.
    m_fitted.reset();
    TwipPlaced<QFrame>::resizeEvent(event);
}

void Panel3D::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) m_fitted.reset();
    TwipPlaced<QFrame>::changeEvent(event);
}

void Panel3D::setFloodPercent(double percent) {
    // NaN compares false with both bounds and would slip through the clamping, so it is tested by
    // name.
    if (std::isnan(percent) || percent < 0.0) percent = 0.0;
    if (percent > 100.0) percent = 100.0;
    m_percent = percent;
    if (m_shows != PanelShows::Percent) return;
    const int whole = wholePercent(percent);
    const int bar = barWidthFor(percent);
    // Only a new whole number or bar width causes a repaint. With 200 pixels inside, going from
    // 42.1 to 42.2 keeps "42%" and 84 pixels, while 42.3 gives 85 and repaints.
    if (whole == m_shownWhole && bar == m_shownBar) return;
    const bool wholeChanged = whole != m_shownWhole;
    m_shownWhole = whole;
    m_shownBar = bar;
    update();
    // Told by whole percent, as the panel shows it.
    if (wholeChanged) {
        QAccessibleValueChangeEvent changed(this, m_percent);
        QAccessible::updateAccessibility(&changed);
    }
}

QString Panel3D::shownText() const {
    if (m_shows == PanelShows::Caption) return fittedCaption().text;
    return QString::number(wholePercent(m_percent)) + QLatin1Char('%');
}

int Panel3D::barWidthFor(double percent) const {
    // Rounded to the nearest pixel, unlike the number, which is rounded down: at 99.9 a 200-pixel
    // bar is already full while the text reads "99%".
    return static_cast<int>(std::lround(contentsRect().width() * percent / 100.0));
}

void Panel3D::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner = contentsRect();
    const QString text = shownText();
    if (m_shows == PanelShows::Caption) {
        const FittedCaption& fitted = fittedCaption();
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(fitted.font);
        if (fitted.twoLines) {
            painter.drawText(QRectF(inner), fitted.text, wrappedTextOption(Qt::AlignCenter));
        } else {
            painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, fitted.text);
        }
        return;
    }
    // The number reads in the highlight's text colour over the bar and in the window text colour elsewhere.
    const QRect bar(inner.left(), inner.top(), barWidthFor(m_percent), inner.height());
    // QRect's right() is the last pixel inside the rectangle, so the rest starts one further on.
    // With an empty bar it starts at inner.left() and covers the whole width.
    const QRect rest(bar.right() + 1, inner.top(), inner.width() - bar.width(), inner.height());
    painter.fillRect(bar, palette().color(QPalette::Highlight));
    painter.save();
    // The same text is drawn twice in the same place under complementary clips, so a digit
    // crossing the bar's edge changes colour exactly there.
    painter.setClipRect(rest);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(inner, Qt::AlignCenter, text);
    painter.restore();
    painter.setClipRect(bar);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(inner, Qt::AlignCenter, text);
}

}  // namespace platform
