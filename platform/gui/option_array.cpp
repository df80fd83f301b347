// Option buttons and their exclusive control array.
#include "platform/gui/option_array.h"

#include <QButtonGroup>
#include <cassert>

#include "platform/gui/form.h"

namespace platform {

OptionButton::OptionButton(QWidget* container, const QString& caption, int left, int top, int width,
                           int height)
    : TwipPlaced<QRadioButton>(controlParent(container)) {
    setText(caption);
    place(left, top, width, height);
    // toggled also reports the button being cleared; only the change to selected becomes Click.
    // Selecting a button that is already selected emits nothing.
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on) emit Click();
    });
}

OptionArray::OptionArray(QObject* owner) : QObject(owner), m_group(new QButtonGroup(this)) {
    // Radio buttons exclude each other by themselves only within one parent; the group extends
    // that across containers.
    m_group->setExclusive(true);
}

OptionButton& OptionArray::add(QWidget* container, const QString& caption, int left, int top, int width,
                               int height) {
    auto* button = new OptionButton(container, caption, left, top, width, height);
    // Read before push_back, so the first button gets 0. The same number is the group id, which
    // lets selectedIndex() return checkedId() directly.
    const int index = count();
    m_group->addButton(button, index);
    m_buttons.push_back(button);
    connect(button, &OptionButton::Click, this, [this, index] { emit Click(index); });
    return *button;
}

OptionButton& OptionArray::operator()(int index) const {
    // Where asserts are compiled out, at() still throws for a bad index; -1 becomes a huge
    // unsigned value.
    assert(index >= 0 && index < count());
    return *m_buttons.at(static_cast<std::size_t>(index));
}

int OptionArray::selectedIndex() const { return m_group->checkedId(); }

}  // namespace platform
