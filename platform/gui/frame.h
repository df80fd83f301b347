// A captioned group box placed in twips; controls created with the frame as container are placed relative
// to the frame's own top-left corner.
#pragma once

#include <QGroupBox>

#include "platform/gui/twip_placed.h"

namespace platform {

class Frame : public TwipPlaced<QGroupBox> {
    Q_OBJECT

  public:
    // Creates the frame in the container at the twip rectangle, with the caption as its title.
    Frame(QWidget* container, const QString& caption, int left, int top, int width, int height);

    // Sets the title.
    void setCaption(const QString& caption) { setTitle(caption); }
    // Returns the title.
    QString caption() const { return title(); }
};

}  // namespace platform
