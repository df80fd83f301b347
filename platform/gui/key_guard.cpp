// swallowKeyUntilReleased: one application event filter that removes itself.
#include "platform/gui/key_guard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>

namespace platform {
namespace {

class KeyGuard : public QObject {
  public:
    explicit KeyGuard(int key) : m_key(key) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != m_key) return false;
        if (key->isAutoRepeat()) return true;
        deleteLater();
        QCoreApplication::instance()->removeEventFilter(this);
        // The real release ends the key's stroke and goes no further; a fresh press is the user's.
        return type == QEvent::KeyRelease;
    }

  private:
    int m_key;
};

QPointer<KeyGuard>& current() {
    static QPointer<KeyGuard> guard;
    return guard;
}

}  // namespace

void swallowKeyUntilReleased(int key) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    if (current()) {
        app->removeEventFilter(current());
        current()->deleteLater();
    }
    current() = new KeyGuard(key);
    current()->setParent(app);
    app->installEventFilter(current());
}

}  // namespace platform
