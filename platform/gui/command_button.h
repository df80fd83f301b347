// A push button placed in twips; its caption's & marks the access key. Never a default button, but
// Return or Enter clicks it while it has the focus, as Space does.
#pragma once

#include <QPushButton>
#include <functional>

#include "platform/gui/twip_placed.h"

namespace platform {

class CommandButton : public TwipPlaced<QPushButton> {
    Q_OBJECT

  public:
    // Creates the button in the container (a form's client area when given the form) at the twip rectangle.
    CommandButton(QWidget* container, const QString& caption, int left, int top, int width, int height);

    // Sets the caption ("&Start" shows Start with S as access key).
    void setCaption(const QString& caption) { setText(caption); }
    // Returns the caption as set.
    QString caption() const { return text(); }
    // Runs the handler on every Click.
    void onClick(std::function<void()> handler);

  signals:
    // Emitted when the user presses the button (mouse, access key, Space, Return).
    void Click();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace platform
