// The part of the screen that windows may take (without task bars and docks), in twips, so a window
// that sizes itself from its content can stay within it; a window's services may answer instead (tests).
#pragma once

#include <optional>

class QWidget;

namespace platform {

// A rectangle on the screen in twips: its left and top edges and its size.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

// Returns the available area of the screen `near` is on (the primary screen when it is on none).
ScreenArea availableScreenArea(const QWidget* near);

// The decoration the window system draws around a window (title bar and borders), in twips.
struct FrameExtents {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// Returns the decoration around `window` as the window system reports it once the window is shown and
// framed; for one not framed yet, the layer's frame allowance (kFrameWidthPx, kFrameHeightPx).
FrameExtents windowFrame(const QWidget* window);

}  // namespace platform
