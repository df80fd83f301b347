// Option buttons in a control array: OptSerch(0), OptSerch(1), ... form one exclusive group, whatever
// containers the buttons sit in. Selecting one (by click or by setValue(true)) clears the others.
#pragma once

#include <QObject>
#include <QRadioButton>
#include <vector>

#include "platform/gui/twip_placed.h"

class QButtonGroup;

namespace platform {

class OptionButton : public TwipPlaced<QRadioButton> {
    Q_OBJECT

  public:
    // Creates the button in the container at the twip rectangle.
    OptionButton(QWidget* container, const QString& caption, int left, int top, int width, int height);

    // Tells whether this button is the selected one of its group.
    bool Value() const { return isChecked(); }
    // Selects this button (true) or clears it (false).
    void setValue(bool selected) { setChecked(selected); }
    // Sets the caption.
    void setCaption(const QString& caption) { setText(caption); }
    // Returns the caption.
    QString caption() const { return text(); }

  signals:
    // Emitted when this button becomes the selected one.
    void Click();
};

class OptionArray : public QObject {
    Q_OBJECT

  public:
    explicit OptionArray(QObject* owner = nullptr);

    // Creates the next element (index = number added before) in the container and returns it.
    OptionButton& add(QWidget* container, const QString& caption, int left, int top, int width, int height);
    // Returns element `index` (0-based, as the windows' code counts); index must be in range.
    OptionButton& operator()(int index) const;
    // Returns the number of elements.
    int count() const { return static_cast<int>(m_buttons.size()); }
    // Returns the index of the selected element, or -1 when none is selected.
    int selectedIndex() const;

  signals:
    // Emitted with the element's index when that element becomes the selected one.
    void Click(int index);

  private:
    QButtonGroup* m_group;
    std::vector<OptionButton*> m_buttons;
};

}  // namespace platform
