// Menus of a form's menu bar. A Menu made on a form is a title in the bar; one made on a Menu is an item
// of it (an item that gets items of its own becomes a submenu). The caption "-" makes a separator line.
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace platform {

class Form;

class Menu : public QObject {
    Q_OBJECT

  public:
    // Adds a title with this caption ("ﾌｧｲﾙ(&F)...": & marks the access key) to the form's menu bar.
    Menu(Form& form, const QString& caption);
    // Adds an item (or, for "-", a separator) at the end of the parent menu.
    Menu(Menu& parent, const QString& caption);

    // Sets the caption.
    void setCaption(const QString& caption);
    // Returns the caption.
    QString caption() const;
    // Enables or greys out the item.
    void setEnabled(bool enabled);
    // Tells whether the item is enabled.
    bool isEnabled() const;
    // Shows or removes a check mark beside the item; choosing the item never changes the mark by itself.
    void setChecked(bool checked);
    // Tells whether the item carries a check mark.
    bool isChecked() const;
    // Tells whether this item is a separator line.
    bool isSeparator() const;
    // Returns the Qt action behind the item (for tests and shortcuts).
    QAction* action() const { return m_action; }
    // Returns the drop-down menu of a title or submenu, nullptr for a plain item.
    QMenu* popup() const { return m_popup; }

  signals:
    // Emitted when the user chooses the item.
    void Click();

  private:
    QMenu* ensurePopup();

    QAction* m_action = nullptr;
    QMenu* m_popup = nullptr;
};

}  // namespace platform
