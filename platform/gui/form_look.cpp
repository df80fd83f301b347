// The default theme's light palette and font, written out so that no theme can replace them.
#include "platform/gui/form_look.h"

#include <QWidget>

namespace platform {
namespace {

struct RoleColours {
    QPalette::ColorRole role;
    QRgb active;  // also the inactive colour: the default theme draws both alike
    QRgb disabled;
};

// The toolkit's default (Fusion) palette, as its default platform theme hands it out.
constexpr RoleColours kColours[] = {
    {QPalette::WindowText, 0xff000000, 0xffbebebe},
    {QPalette::Button, 0xffefefef, 0xffefefef},
    {QPalette::Light, 0xffffffff, 0xffffffff},
    {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
    {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
    {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
    {QPalette::Text, 0xff000000, 0xffbebebe},
    {QPalette::BrightText, 0xffffffff, 0xffffffff},
    {QPalette::ButtonText, 0xff000000, 0xffbebebe},
    {QPalette::Base, 0xffffffff, 0xffefefef},
    {QPalette::Window, 0xffefefef, 0xffefefef},
    {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
    {QPalette::Highlight, 0xff308cc6, 0xff919191},
    {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
    {QPalette::Link, 0xff0000ff, 0xff0000ff},
    {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
    {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
    {QPalette::NoRole, 0xff000000, 0xff000000},
    {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
    {QPalette::ToolTipText, 0xff000000, 0xff000000},
    {QPalette::PlaceholderText, 0x80000000, 0x80000000},
};

}  // namespace

QPalette formPalette() {
    QPalette palette;
    for (const RoleColours& colours : kColours) {
        const QColor active = QColor::fromRgba(colours.active);
        palette.setColor(QPalette::Active, colours.role, active);
        palette.setColor(QPalette::Inactive, colours.role, active);
        palette.setColor(QPalette::Disabled, colours.role, QColor::fromRgba(colours.disabled));
    }
    return palette;
}

QFont formFont() { return QFont(QStringLiteral("Sans Serif"), 9); }

void applyFormLook(QWidget& widget) {
    widget.setPalette(formPalette());
    widget.setFont(formFont());
    // A window of its own inherits nothing from its parent unless told to.
    widget.setAttribute(Qt::WA_WindowPropagation);
}

}  // namespace platform
