// The light checkerboard drawn where a picture is transparent, so a transparent ground is never
// mistaken for a black or white one.
#pragma once

#include <QBrush>

namespace platform {

// The checkerboard as a brush of 8-pixel squares; fill a rectangle with it before drawing the picture.
const QBrush& checkerboardBrush();

}  // namespace platform
