// Message boxes for the windows (only windows show them). A test installs a handler that receives each
// message instead of a blocking box.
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

// Sends every MsgBox to the handler instead of the screen; {} undoes it.
void setMsgBoxHandlerForTesting(std::function<void(const MsgBoxRequest&)> handler);

}  // namespace platform
