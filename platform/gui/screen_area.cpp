// availableScreenArea over QScreen's available geometry.
#include "platform/gui/screen_area.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/gui/twips.h"

namespace platform {
namespace {}  // namespace

FrameExtents windowFrame(const QWidget* window) {
    if (window != nullptr && window->isVisible()) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        // Equal rectangles mean no decoration is reported, so even a visible window then gets the
        // fixed allowance below.
        if (outer != inner) {
            return {toTwips(inner.left() - outer.left()), toTwips(inner.top() - outer.top()),
                    toTwips(outer.right() - inner.right()), toTwips(outer.bottom() - inner.bottom())};
        }
    }
    // The caption takes what the sides leave of the height allowance.
    constexpr int side = kFrameWidthPx / 2;
    // With 8 and 25 pixels, side is 4 and the top is 25 - 4 = 21, giving 60, 315, 60 and 60 twips;
    // left plus right and top plus bottom add up to exactly the whole allowances.
    return {toTwips(side), toTwips(kFrameHeightPx - side), toTwips(side), toTwips(side)};
}

ScreenArea availableScreenArea(const QWidget* near) {
    const QScreen* screen = near != nullptr ? near->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    // With no screen at all the area is all zeros, so a caller must expect a width and height of
    // 0.
    if (screen == nullptr) return {};
    const QRect r = screen->availableGeometry();
    return {toTwips(r.left()), toTwips(r.top()), toTwips(r.width()), toTwips(r.height())};
}

}  // namespace platform
