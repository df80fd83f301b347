// A one-line label that shows as much of its text as fits and marks what it leaves out with "…": a path
// inside the text loses folders from its middle, any other text its middle, so the start and the end
// (where a reason stands) stay in sight. It never asks for more room than a few characters, so the
// widgets beside it in a row keep theirs.
#pragma once

#include <QLabel>
#include <QString>

#include "platform/gui/panel_3d.h"

namespace platform {

class ElidedLabel : public QLabel {
    Q_OBJECT

  public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // Sets the whole text; `path` marks the part to shorten first (nothing: the middle of the text).
    // The whole text is also the tooltip.
    void setFullText(const QString& text, TextSpan path = {});
    // Returns the whole text.
    const QString& fullText() const { return m_full; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void fit();

    QString m_full;
    TextSpan m_path;
};

}  // namespace platform
