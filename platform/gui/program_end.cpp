// End and its cleanups.
#include "platform/gui/program_end.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/gui/form.h"

namespace platform {
namespace {

std::vector<std::function<void()>>& cleanups() {
    static std::vector<std::function<void()>> registered;
    return registered;
}

void runCleanups() {
    // Taken out first, so a cleanup that ends the program again cannot run the list twice.
    std::vector<std::function<void()>> pending;
    pending.swap(cleanups());
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
            // One failing cleanup must not keep the others from running or the program from ending.
        }
    }
}

}  // namespace

void atEnd(std::function<void()> cleanup) { cleanups().push_back(std::move(cleanup)); }

void End(int status, const std::function<void(int)>& leave) {
    runCleanups();
    if (leave) {
        // Guarded: a form's unloaded() handler may delete other forms.
        std::vector<QPointer<Form>> forms;
        for (Form* form : Form::allForms()) forms.emplace_back(form);
        for (const QPointer<Form>& form : forms) {
            if (form) form->Unload();
        }
        leave(status);
        return;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    std::fflush(nullptr);
    // The program's one loop returns the status from main, which lets everything go in order; before
    // that loop runs there is nothing to return to.
    if (QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(status);
        return;
    }
    std::exit(status);
}

}  // namespace platform
