// frmABOUT's layout, fonts and colours, in twips as the form was designed.
#include "windows/about/frm_about.h"

#include <QKeyEvent>

#include "platform/gui/bgr_color.h"
#include "platform/gui/command_button.h"
#include "platform/gui/fonts.h"
#include "platform/gui/image.h"
#include "platform/gui/key_guard.h"
#include "platform/gui/label.h"
#include "resources/icons.h"
#include "windows/about/about_texts.h"

namespace {

constexpr std::uint32_t kGrey = 0x00C0C0C0;
// The bytes run blue, green, red from the top, the order `bgrColor` is named for: 0x00FF0000 is
// full blue here, where an RGB reader would see red.
constexpr std::uint32_t kBlue = 0x00FF0000;

// Gives the label the same grey as the form, so that its rectangle does not stand out. The four
// numbers are twips relative to the form, and `text` is read as UTF-8.
platform::Label* creditLabel(QWidget* form, const char* text, int left, int top, int width, int height) {
    auto* label = new platform::Label(form, QString::fromUtf8(text), left, top, width, height);
    label->setBackColor(platform::bgrColor(kGrey));
    return label;
}

}  // namespace

// The list keeps the order in which the header declares the members, since C++ initialises them in
// that order whatever is written here. Moving a control means changing both places and the
// `setTabOrder` call.
frmABOUT::frmABOUT()
    : platform::Form(platform::BorderStyle::FixedSingle),
      Image1(new platform::Image(this, 0, 0, 480, 480, platform::Stretch::Off)),
      Label1(creditLabel(this, about_texts::kProduct, 660, 60, 2715, 375)),
      Label2(creditLabel(this, about_texts::kPurpose, 660, 660, 2535, 255)),
      Label3(creditLabel(this, about_texts::kLicence, 660, 960, 2535, 255)),
      Command1(
          new platform::CommandButton(this, QString::fromUtf8(about_texts::kClose), 1980, 1740, 1455, 375)),
      Label4(creditLabel(this, about_texts::kHolders, 660, 1320, 2535, 315)) {
    setCaption(QString::fromUtf8(about_texts::kCaption));
    setClientSize(3480, 2220);
    setLeft(1125);
    setTop(1410);
    setMinimizeButton(platform::MinimizeButton::Hidden);
    setBackColor(platform::bgrColor(kGrey));
    setIcon(aboutIcon());

    Image1->setPicture(aboutPicture().toImage());
    const QString family = QString::fromUtf8(about_texts::kFontFamily);
    Label1->setFont(platform::makeFont(family, 12));
    Label1->setForeColor(platform::bgrColor(kBlue));
    Label2->setFont(platform::makeFont(family, 9.75));
    Label3->setFont(platform::makeFont(family, 9.75));

    setTabOrder({Label1, Label2, Label3, Command1, Label4});
    Command1->onClick([this] { Command1_Click(); });
}

void frmABOUT::Command1_Click() { Unload(); }

// Takes only a bare Esc. With any modifier held, or for any other key, the base class decides what
// happens. Esc goes through the button's own handler, so both ways of closing stay the same.
void frmABOUT::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        platform::Form::keyPressEvent(event);
        return;
    }
    event->accept();
    Command1_Click();
    // Its repeats are not for the main window, where Esc stops a search.
    platform::swallowKeyUntilReleased(Qt::Key_Escape);
}
