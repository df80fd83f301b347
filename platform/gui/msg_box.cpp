// Message boxes on QMessageBox, with a test handler.
#include "platform/gui/msg_box.h"

#include <QMessageBox>

namespace platform {
namespace {

// The handler lives in a function-local static, built on first use. Until one is installed it is
// empty and tests as false.
std::function<void(const MsgBoxRequest&)>& handlerForTesting() {
    static std::function<void(const MsgBoxRequest&)> handler;
    return handler;
}

QMessageBox::Icon iconFor(MsgBoxStyle style) {
    // Information leaves the switch and shares the final return, which also serves a value outside
    // the enum.
    switch (style) {
        case MsgBoxStyle::Exclamation:
            return QMessageBox::Warning;
        case MsgBoxStyle::Critical:
            return QMessageBox::Critical;
        case MsgBoxStyle::Information:
            break;
    }
    return QMessageBox::Information;
}

}  // namespace

void MsgBox(QWidget* parent, const QString& text, const QString& caption, MsgBoxStyle style) {
    if (const auto& handler = handlerForTesting()) {
        handler(MsgBoxRequest{parent, text, caption, style});
        return;
    }
    QMessageBox box(iconFor(style), caption, text, QMessageBox::Ok, parent);
    // Without this Qt guesses the format, and text that looks like HTML would be drawn as markup.
    box.setTextFormat(Qt::PlainText);
    // Runs a nested event loop, so timers and other events are still handled while the caller
    // waits here.
    box.exec();
}

void setMsgBoxHandlerForTesting(std::function<void(const MsgBoxRequest&)> handler) {
    handlerForTesting() = std::move(handler);
}

}  // namespace platform
