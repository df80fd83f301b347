// Geometry in twips, the unit the windows' code uses for every position and size.
// 15 twips make one device-independent pixel; the outer size of a form is its client area plus a fixed
// frame-and-caption allowance (and a menu bar allowance), defined here once.
#pragma once

namespace platform {

// Twips per device-independent pixel (1440 twips per inch at 96 dpi).
inline constexpr int kTwipsPerPixel = 15;

// Width added to a form's client area for its left and right frame, in pixels.
inline constexpr int kFrameWidthPx = 8;
// Height added to a form's client area for its caption and top and bottom frame, in pixels.
inline constexpr int kFrameHeightPx = 25;
// Height of a form's menu bar, in pixels; only forms with a menu bar add it to their outer height.
inline constexpr int kMenuBarHeightPx = 20;

inline constexpr int kFrameWidthTwips = kFrameWidthPx * kTwipsPerPixel;
inline constexpr int kFrameHeightTwips = kFrameHeightPx * kTwipsPerPixel;
inline constexpr int kMenuBarHeightTwips = kMenuBarHeightPx * kTwipsPerPixel;

// Converts twips to the nearest whole pixel (halves round away from zero).
int toPixels(int twips);

// Converts pixels to twips exactly.
constexpr int toTwips(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace platform
