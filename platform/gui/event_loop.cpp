// Yield and WaitForEvent over Qt's event dispatcher.
#include "platform/gui/event_loop.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "platform/gui/drop_queue.h"

namespace platform {

// Hands control to Qt's event processing, with or without waiting.
void Yield() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void WaitForEvent() {
    MSG pending;
    // Peeked without removal, so its reader still gets it; queueing a message here does not wake
    // Qt's dispatcher.
    if (PeekMessageA(&pending, nullptr, 0, 0, PM_NOREMOVE) != 0) {
        Yield();
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace platform
