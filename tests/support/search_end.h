// Waiting for the end of the search Start began in a main window: it runs on a thread of its own and
// ends through the window's event loop, so a test or a benchmark runs that loop until then.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <chrono>

#include "windows/main/frm_imsift.h"

namespace testsupport {

// Runs the event loop until `window` is no longer searching, or `timeout` has passed; returns whether
// the search has ended.
inline bool waitForSearchEnd(frmImsift& window, std::chrono::milliseconds timeout = std::chrono::minutes(2)) {
    if (!window.isSearching()) return true;
    QEventLoop loop;
    QObject::connect(&window, &frmImsift::searchFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    loop.exec();
    return !window.isSearching();
}

}  // namespace testsupport
