// The about box frmABOUT: the product's name and version beside its icon, three credit lines and Close.
// It is a plain form; ShowAbout (show_about.h) places it over the main window and shows it modally to it.
#pragma once

#include "platform/gui/form.h"

namespace platform {
class CommandButton;
class Image;
class Label;
}  // namespace platform

class frmABOUT : public platform::Form {
    Q_OBJECT

  public:
    // Builds the box at its design position and size with all its controls.
    frmABOUT();

    // Declared, and so created, in tab order: the focus chain then holds that order by itself.
    platform::Image* Image1;
    platform::Label* Label1;
    platform::Label* Label2;
    platform::Label* Label3;
    platform::CommandButton* Command1;
    platform::Label* Label4;

  protected:
    // Esc closes the box, as Close does.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Command1's Click: the box goes away, and a modal Show of it returns.
    void Command1_Click();
};
