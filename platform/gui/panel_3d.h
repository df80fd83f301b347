// A sunken 3-D panel that shows either a line of caption text or a percentage drawn as a bar with its
// number. Setters only store the value and schedule a repaint when what is drawn changes, so a search may
// set the percentage after every block without slowing down. A caption too long for one line is shortened
// in the middle of the path it names, and, when that is not enough, drawn on two lines in a smaller font;
// the rest of the caption (a failure's reason) always shows whole, and the full caption is the tooltip.
#pragma once

#include <QFont>
#include <QFrame>
#include <optional>

#include "platform/gui/twip_placed.h"

namespace platform {

enum class PanelShows { Caption, Percent };

// A part of a caption, by its first character and its length (a path inside a message).
struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};

class Panel3D : public TwipPlaced<QFrame> {
    Q_OBJECT

  public:
    // Creates the panel in the container at the twip rectangle, showing caption text or a percentage.
    Panel3D(QWidget* container, PanelShows shows, int left, int top, int width, int height);

    // Sets the caption text (drawn centred in Caption panels); `path` marks the part that may be shortened
    // when the caption does not fit (none: the whole caption may be).
    void setCaption(const QString& caption, TextSpan path = {});
    // Returns the caption exactly as last set.
    QString caption() const { return m_caption; }
    // Sets the percentage, clamped to 0..100 (NaN counts as 0); fractions are kept.
    void setFloodPercent(double percent);
    // Returns the percentage as stored after clamping.
    double floodPercent() const { return m_percent; }
    // Returns the text the panel draws now ("42%" for a Percent panel, the caption or its shortened form
    // otherwise).
    QString shownText() const;
    // Tells whether the caption is drawn on two lines, in the smaller font that needs.
    bool shownOnTwoLines() const;
    // Returns the font the caption is drawn in now.
    QFont shownFont() const;
    // Returns what the panel shows.
    PanelShows shows() const { return m_shows; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // How the caption is drawn: its text, the font and whether it takes two lines.
    struct FittedCaption {
        QString text;
        QFont font;
        bool twoLines = false;
    };
    const FittedCaption& fittedCaption() const;
    int barWidthFor(double percent) const;

    PanelShows m_shows;
    QString m_caption;
    TextSpan m_path;
    mutable std::optional<FittedCaption> m_fitted;  // worked out when first drawn, dropped on any change
    double m_percent = 0.0;
    int m_shownWhole = 0;
    int m_shownBar = 0;
};

}  // namespace platform
