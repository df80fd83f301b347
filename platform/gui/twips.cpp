// Twip to pixel conversion for the forms layer.
#include "platform/gui/twips.h"

namespace platform {

int toPixels(int twips) {
    const int half = kTwipsPerPixel / 2;
    return twips >= 0 ? (twips + half) / kTwipsPerPixel : -((-twips + half) / kTwipsPerPixel);
}

}  // namespace platform
