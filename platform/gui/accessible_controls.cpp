// Accessible interfaces for Label, Panel3D and Image, handed to Qt through its factory hook.
#include "platform/gui/accessible_controls.h"

#include <QAccessibleWidget>

#include "platform/gui/form.h"
#include "platform/gui/image.h"
#include "platform/gui/label.h"
#include "platform/gui/panel_3d.h"

namespace platform {
namespace {

// A text the control draws, read as its name unless the window named the control itself.
class AccessibleText : public QAccessibleWidget {
  public:
    AccessibleText(QWidget* widget, QAccessible::Role role, QString (*caption)(const QWidget*))
        : QAccessibleWidget(widget, role), m_caption(caption) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return m_caption(widget());
        return QAccessibleWidget::text(t);
    }

  private:
    QString (*m_caption)(const QWidget*);
};

// The percentage panel: a progress bar from 0 to 100, its value the percentage shown.
class AccessibleProgress : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit AccessibleProgress(Panel3D* panel) : QAccessibleWidget(panel, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return panel()->shownText();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return panel()->floodPercent(); }
    // Only the search sets the progress.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 0.0; }

  private:
    Panel3D* panel() const { return static_cast<Panel3D*>(widget()); }
};

// The image control: a graphic with the picture's size.
class AccessibleImage : public QAccessibleWidget, public QAccessibleImageInterface {
  public:
    explicit AccessibleImage(Image* image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ImageInterface) return static_cast<QAccessibleImageInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString imageDescription() const override { return text(QAccessible::Description); }
    QSize imageSize() const override { return static_cast<Image*>(widget())->picture().size(); }
    QPoint imagePosition() const override { return rect().topLeft(); }
};

QAccessibleInterface* accessibleControl(const QString& className, QObject* object) {
    if (className == QLatin1String("platform::Label")) {
        return new AccessibleText(static_cast<Label*>(object), QAccessible::StaticText,
                                  [](const QWidget* w) { return static_cast<const Label*>(w)->caption(); });
    }
    if (className == QLatin1String("platform::Panel3D")) {
        auto* panel = static_cast<Panel3D*>(object);
        if (panel->shows() == PanelShows::Percent) return new AccessibleProgress(panel);
        // A caption panel is where the windows report what is going on.
        return new AccessibleText(panel, QAccessible::StatusBar,
                                  [](const QWidget* w) { return static_cast<const Panel3D*>(w)->caption(); });
    }
    if (className == QLatin1String("platform::Image"))
        return new AccessibleImage(static_cast<Image*>(object));
    // Qt takes a plain top-level widget for a client area; a form is a window, named by its caption.
    if (className == QLatin1String("platform::Form")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

void installAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControl);
        return true;
    }();
    (void)installed;
}

}  // namespace platform
