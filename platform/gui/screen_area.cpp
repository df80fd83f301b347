// availableScreenArea over QScreen's available geometry.
#include "platform/gui/screen_area.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/gui/twips.h"

namespace platform {
namespace {

// Answers from a stored override while a test has one set, otherwise from the widget's own screen
// or the primary one, turning Qt's pixels into twips on the way out.
std::optional<ScreenArea>& areaForTesting() {
    static std::optional<ScreenArea> area;
    return area;
}

}  // namespace

ScreenArea availableScreenArea(const QWidget* near) {
    if (areaForTesting()) return *areaForTesting();
    const QScreen* screen = near != nullptr ? near->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    // With no screen at all the result is an area of zeros, so callers can meet a width of 0.
    if (screen == nullptr) return {};
    const QRect r = screen->availableGeometry();
    return {toTwips(r.left()), toTwips(r.top()), toTwips(r.width()), toTwips(r.height())};
}

void setScreenAreaForTesting(std::optional<ScreenArea> area) { areaForTesting() = area; }

}  // namespace platform
