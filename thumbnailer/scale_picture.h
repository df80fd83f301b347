// Scales a picture smoothly so that its longer side is `size` pixels, keeping its proportions and
// its transparency: averaged over the source pixels each covers when smaller, interpolated when
// larger, in premultiplied alpha so that transparent pixels lend no colour to their neighbours.
#pragma once

#include "thumbnailer/rgba_picture.h"

namespace thumbnailer {

RgbaPicture scalePicture(const RgbaPicture& picture, int size);

}  // namespace thumbnailer
