// A sunken 3-D panel that shows either a line of caption text or a percentage drawn as a bar with its
// number. Setters only store the value and schedule a repaint when what is drawn changes, so a search may
// set the percentage after every block without slowing down.
#pragma once

#include <QFrame>

#include "platform/gui/twip_placed.h"

namespace platform {

enum class PanelShows { Caption, Percent };

class Panel3D : public TwipPlaced<QFrame> {
    Q_OBJECT

  public:
    // Creates the panel in the container at the twip rectangle, showing caption text or a percentage.
    Panel3D(QWidget* container, PanelShows shows, int left, int top, int width, int height);

    // Sets the caption text (drawn centred in Caption panels).
    void setCaption(const QString& caption);
    // Returns the caption exactly as last set.
    QString caption() const { return m_caption; }
    // Sets the percentage, clamped to 0..100 (NaN counts as 0); fractions are kept.
    void setFloodPercent(double percent);
    // Returns the percentage as stored after clamping.
    double floodPercent() const { return m_percent; }
    // Returns the text the panel draws now ("42%" for a Percent panel, the caption otherwise).
    QString shownText() const;
    // Returns what the panel shows.
    PanelShows shows() const { return m_shows; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int barWidthFor(double percent) const;

    PanelShows m_shows;
    QString m_caption;
    double m_percent = 0.0;
    int m_shownWhole = 0;
    int m_shownBar = 0;
};

}  // namespace platform
