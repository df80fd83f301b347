// How the viewer sizes itself from the shown image's information header: past 205 pixels of width or
// 175 of height it grows by 16 twips per bitmap pixel, up to the screen's available area; beyond that
// the picture is scaled down whole, keeping its proportions. Its buttons sit 850 twips above the
// window's bottom edge, over the lower part of the picture.
#pragma once

#include <cstdint>

#include "engine/bitmap_records.h"

namespace viewer {

// Twips the window grows by per bitmap pixel (a pixel measures 15; 16 leaves a small margin).
inline constexpr int kTwipsPerBitmapPixel = 16;
// Images up to this many pixels wide keep the design width.
inline constexpr std::int32_t kWidthThreshold = 205;
// Images up to this many pixels high keep the design height.
inline constexpr std::int32_t kHeightThreshold = 175;
// Added to a grown window's height for its caption and frame.
inline constexpr int kCaptionAllowance = 300;
// The buttons' top lies this far above the window's outer bottom edge.
inline constexpr int kButtonLift = 850;
// The largest outer size a window can take (32767 pixels), for a screen with no limit of its own.
inline constexpr int kLargestWindowTwips = 32767 * 15;

struct Extent {
    int width = 0;
    int height = 0;
    friend bool operator==(const Extent&, const Extent&) = default;
};

// Where Load puts the window (outer size), imgBMP and the buttons' top, all in twips.
struct ViewerLayout {
    Extent window;
    Extent image;
    int buttonTop = 0;
    friend bool operator==(const ViewerLayout&, const ViewerLayout&) = default;
};

// How the picture fills imgBMP: stretched to it (as designed), or at its true proportions inside it.
enum class PictureFit { Stretched, Proportional };

// Pixels kept free between a picture drawn at its proportions and the buttons' top.
inline constexpr int kGapAboveButtonsPx = 4;

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where a picture of `picture` pixels is drawn, at its proportions, in an area of `area` pixels from
// imgBMP's top-left corner: enlarged by the largest whole factor that fits (so its pixels stay square
// and alike), or scaled down to fit when it is larger than the area, and centred; never empty.
PixelRect proportionalPicture(Extent area, Extent picture);

// The layout for the image `info` describes, starting from the design sizes of the window and imgBMP,
// within `available` (the screen area a window may take, outer size); a dimension at or below its
// threshold keeps its design size unless the picture has to be scaled down to fit.
ViewerLayout viewerLayout(const engine::BITMAPINFOHEADER& info, Extent designWindow, Extent designImage,
                          Extent available);

}  // namespace viewer
