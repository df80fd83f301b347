// Frame: QGroupBox in twips.
#include "platform/gui/frame.h"

#include "platform/gui/form.h"

namespace platform {

// Builds a captioned box that takes no keyboard focus; when the container is a form, it lands in
// the client area.
Frame::Frame(QWidget* container, const QString& caption, int left, int top, int width, int height)
    : TwipPlaced<QGroupBox>(controlParent(container)) {
    setTitle(caption);
    setFocusPolicy(Qt::NoFocus);
    place(left, top, width, height);
}

}  // namespace platform
