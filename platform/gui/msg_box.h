// Message boxes for the windows (only windows show them); a window's services may take each message
// instead (tests), see window_services.h.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

enum class MsgBoxStyle { Information, Exclamation, Critical };

// One message as it would be shown.
struct MsgBoxRequest {
    QWidget* parent = nullptr;
    QString text;
    QString caption;
    MsgBoxStyle style = MsgBoxStyle::Information;
};

// Shows the text in a box with an OK button, modal to parent's window, and returns when it is closed.
void MsgBox(QWidget* parent, const QString& text, const QString& caption, MsgBoxStyle style);

// Asks the question in a box with Yes and No (No the default), modal to parent's window; returns Yes.
bool AskYesNo(QWidget* parent, const QString& text, const QString& caption);

}  // namespace platform
