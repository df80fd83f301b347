// Command button: QPushButton in twips with a Click signal.
#include "platform/gui/command_button.h"

#include <QKeyEvent>
#include <QPointer>

#include "platform/gui/form.h"
#include "platform/gui/key_guard.h"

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

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enterKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enterKey && plain) {
        // A held key must not go on to click the next viewer's Close, image after image.
        if (!event->isAutoRepeat()) {
            const QPointer<QWidget> form = window();
            click();
            // Nor may it act in the window that has the focus once this one has gone.
            if (!form || !form->isVisible()) swallowKeyUntilReleased(event->key());
        }
        event->accept();
        return;
    }
    TwipPlaced<QPushButton>::keyPressEvent(event);
}

}  // namespace platform
