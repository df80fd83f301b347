// viewerLayout: the growth rule in 64-bit arithmetic, so a lying header cannot overflow it, then one
// scale for both dimensions when the grown window would not fit the screen.
#include "windows/viewer/viewer_layout.h"

#include <algorithm>
#include <cmath>

namespace viewer {
namespace {

// A dimension's window and image extents in twips, before any scaling.
struct Span {
    std::int64_t window;
    std::int64_t image;
};

Span grown(std::int32_t pixels, std::int32_t threshold, int extra, int designWindow, int designImage) {
    if (pixels <= threshold) return {designWindow, designImage};
    const std::int64_t image = std::int64_t{pixels} * kTwipsPerBitmapPixel;
    return {image + extra, image};
}

}  // namespace

ViewerLayout viewerLayout(const engine::BITMAPINFOHEADER& info, Extent designWindow, Extent designImage,
                          Extent available) {
    const Span width = grown(info.biWidth, kWidthThreshold, 0, designWindow.width, designImage.width);
    const Span height =
        grown(info.biHeight, kHeightThreshold, kCaptionAllowance, designWindow.height, designImage.height);
    // No screen to measure (an empty area) leaves only the largest window as the limit.
    const bool measured = available.width > 0 && available.height > 0;
    const std::int64_t roomWidth =
        measured ? std::min(available.width, kLargestWindowTwips) : kLargestWindowTwips;
    const std::int64_t roomHeight =
        measured ? std::min(available.height, kLargestWindowTwips) : kLargestWindowTwips;

    ViewerLayout layout;
    if (width.window <= roomWidth && height.window <= roomHeight) {
        layout.window = {static_cast<int>(width.window), static_cast<int>(height.window)};
        layout.image = {static_cast<int>(width.image), static_cast<int>(height.image)};
    } else {
        // One scale for both, so the picture keeps the proportions the rule gave it; the window keeps
        // at least its design size so that both buttons stay whole.
        const double scale = std::clamp(
            std::min(static_cast<double>(roomWidth) / static_cast<double>(width.image),
                     static_cast<double>(roomHeight - kCaptionAllowance) / static_cast<double>(height.image)),
            0.0, 1.0);
        layout.image = {static_cast<int>(std::floor(static_cast<double>(width.image) * scale)),
                        static_cast<int>(std::floor(static_cast<double>(height.image) * scale))};
        layout.window = {std::max(designWindow.width, layout.image.width),
                         std::max(designWindow.height, layout.image.height + kCaptionAllowance)};
    }
    layout.buttonTop = layout.window.height - kButtonLift;
    return layout;
}

PixelRect proportionalPicture(Extent area, Extent picture) {
    const std::int64_t areaW = std::max(area.width, 1);
    const std::int64_t areaH = std::max(area.height, 1);
    const std::int64_t w = std::max(picture.width, 1);
    const std::int64_t h = std::max(picture.height, 1);
    std::int64_t drawW = w;
    std::int64_t drawH = h;
    if (const std::int64_t factor = std::min(areaW / w, areaH / h); factor >= 1) {
        drawW = w * factor;
        drawH = h * factor;
    } else if (areaW * h <= areaH * w) {
        // Narrower than the picture's proportions: the width limits it.
        drawW = areaW;
        drawH = std::clamp<std::int64_t>(h * areaW / w, 1, areaH);
    } else {
        drawH = areaH;
        drawW = std::clamp<std::int64_t>(w * areaH / h, 1, areaW);
    }
    return {static_cast<int>((areaW - drawW) / 2), static_cast<int>((areaH - drawH) / 2),
            static_cast<int>(drawW), static_cast<int>(drawH)};
}

}  // namespace viewer
