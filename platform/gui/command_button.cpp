// Command button: QPushButton in twips with a Click signal.
#include "platform/gui/command_button.h"

#include "platform/gui/form.h"

namespace platform {

CommandButton::CommandButton(QWidget* container, const QString& caption, int left, int top, int width,
                             int height)
    : TwipPlaced<QPushButton>(controlParent(container)) {
    setText(caption);
    setAutoDefault(false);
    setDefault(false);
    place(left, top, width, height);
    connect(this, &QPushButton::clicked, this, &CommandButton::Click);
}

void CommandButton::onClick(std::function<void()> handler) {
    connect(this, &CommandButton::Click, this, [handler = std::move(handler)] { handler(); });
}

}  // namespace platform
