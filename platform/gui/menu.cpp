// Menu titles and items on a form's menu bar.
#include "platform/gui/menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/gui/form.h"
#include "platform/gui/form_look.h"

namespace platform {

Menu::Menu(Form& form, const QString& caption) : QObject(&form) {
    m_popup = new QMenu(caption, form.menuBar());
    applyFormLook(*m_popup);
    m_action = form.menuBar()->addMenu(m_popup);
}

Menu::Menu(Menu& parent, const QString& caption) : QObject(&parent) {
    QMenu* host = parent.ensurePopup();
    m_action = caption == QStringLiteral("-") ? host->addSeparator() : host->addAction(caption);
    connect(m_action, &QAction::triggered, this, [this](bool checked) {
        // Qt flips a checkable action's mark before it reports the click; here the Click handler alone
        // decides the mark, so the flip is undone first.
        if (m_action->isCheckable()) m_action->setChecked(!checked);
        emit Click();
    });
}

QMenu* Menu::ensurePopup() {
    if (m_popup == nullptr) {
        m_popup = new QMenu(m_action->text(), qobject_cast<QWidget*>(m_action->parent()));
        applyFormLook(*m_popup);
        m_action->setMenu(m_popup);
    }
    return m_popup;
}

void Menu::setCaption(const QString& caption) {
    m_action->setText(caption);
    if (m_popup != nullptr) m_popup->setTitle(caption);
}

QString Menu::caption() const { return isSeparator() ? QStringLiteral("-") : m_action->text(); }

void Menu::setEnabled(bool enabled) { m_action->setEnabled(enabled); }

bool Menu::isEnabled() const { return m_action->isEnabled(); }

void Menu::setChecked(bool checked) {
    m_action->setCheckable(true);
    m_action->setChecked(checked);
}

bool Menu::isChecked() const { return m_action->isChecked(); }

bool Menu::isSeparator() const { return m_action->isSeparator(); }

}  // namespace platform
