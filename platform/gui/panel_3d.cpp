// 3-D panel: caption or percentage bar, repainted lazily.
#include "platform/gui/panel_3d.h"

#include <QPainter>
#include <cmath>

#include "platform/gui/form.h"

namespace platform {
namespace {

// Whole percent shown: rounded down, so 100% appears only when the work is really done.
int wholePercent(double percent) { return static_cast<int>(std::floor(percent)); }

}  // namespace

Panel3D::Panel3D(QWidget* container, PanelShows shows, int left, int top, int width, int height)
    : TwipPlaced<QFrame>(controlParent(container)), m_shows(shows) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setFocusPolicy(Qt::NoFocus);
    place(left, top, width, height);
}

void Panel3D::setCaption(const QString& caption) {
    if (caption == m_caption) return;
    m_caption = caption;
    if (m_shows == PanelShows::Caption) update();
}

void Panel3D::setFloodPercent(double percent) {
    if (std::isnan(percent) || percent < 0.0) percent = 0.0;
    if (percent > 100.0) percent = 100.0;
    m_percent = percent;
    if (m_shows != PanelShows::Percent) return;
    const int whole = wholePercent(percent);
    const int bar = barWidthFor(percent);
    if (whole == m_shownWhole && bar == m_shownBar) return;
    m_shownWhole = whole;
    m_shownBar = bar;
    update();
}

QString Panel3D::shownText() const {
    if (m_shows == PanelShows::Caption) return m_caption;
    return QString::number(wholePercent(m_percent)) + QLatin1Char('%');
}

int Panel3D::barWidthFor(double percent) const {
    return static_cast<int>(std::lround(contentsRect().width() * percent / 100.0));
}

void Panel3D::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner = contentsRect();
    const QString text = shownText();
    if (m_shows == PanelShows::Caption) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text);
        return;
    }
    // The number reads in the highlight's text colour over the bar and in the window text colour elsewhere.
    const QRect bar(inner.left(), inner.top(), barWidthFor(m_percent), inner.height());
    const QRect rest(bar.right() + 1, inner.top(), inner.width() - bar.width(), inner.height());
    painter.fillRect(bar, palette().color(QPalette::Highlight));
    painter.save();
    painter.setClipRect(rest);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(inner, Qt::AlignCenter, text);
    painter.restore();
    painter.setClipRect(bar);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(inner, Qt::AlignCenter, text);
}

}  // namespace platform
