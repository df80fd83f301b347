// viewerLayout: the growth rule, in 64-bit arithmetic so a lying header cannot overflow it.
#include "windows/viewer/viewer_layout.h"

#include <optional>

namespace viewer {
namespace {

// The grown size for a dimension of `pixels` plus `extra` twips, or nothing when it stays at design size.
std::optional<int> grown(std::int32_t pixels, std::int32_t threshold, int extra) {
    if (pixels <= threshold) return std::nullopt;
    const std::int64_t twips = std::int64_t{pixels} * kTwipsPerBitmapPixel + extra;
    if (twips > kLargestWindowTwips) return std::nullopt;
    return static_cast<int>(twips);
}

}  // namespace

ViewerLayout viewerLayout(const engine::BITMAPINFOHEADER& info, Extent designWindow, Extent designImage) {
    ViewerLayout layout{designWindow, designImage, 0};
    if (const auto width = grown(info.biWidth, kWidthThreshold, 0)) {
        layout.window.width = *width;
        layout.image.width = *width;
    }
    if (const auto height = grown(info.biHeight, kHeightThreshold, kCaptionAllowance)) {
        layout.window.height = *height;
        layout.image.height = *height - kCaptionAllowance;
    }
    layout.buttonTop = layout.window.height - kButtonLift;
    return layout;
}

}  // namespace viewer
