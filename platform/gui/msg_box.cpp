// Message boxes on QMessageBox.
#include "platform/gui/msg_box.h"

#include <QMessageBox>

namespace platform {
namespace {

QMessageBox::Icon iconFor(MsgBoxStyle style) {
    switch (style) {
        case MsgBoxStyle::Exclamation:
            return QMessageBox::Warning;
        case MsgBoxStyle::Critical:
            return QMessageBox::Critical;
        case MsgBoxStyle::Information:
            break;
    }
    // Sits after the switch so that a value outside the three enumerators also gets the
    // information icon.
    return QMessageBox::Information;
}

}  // namespace

void MsgBox(QWidget* parent, const QString& text, const QString& caption, MsgBoxStyle style) {
    QMessageBox box(iconFor(style), caption, text, QMessageBox::Ok, parent);
    // Without this Qt guesses the format, and a text containing something like <b> could be
    // rendered as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool AskYesNo(QWidget* parent, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    // Escape or closing the window counts as No, the only button with a rejecting role, so
    // dismissal returns false.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace platform
