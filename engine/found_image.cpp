// The listing's names for the kinds of image, and the file ending each kind is saved with.
#include "engine/found_image.h"

namespace engine {

const char* kindName(ImageKind kind) {
    switch (kind) {
        case ImageKind::File:
            return "file";
        case ImageKind::Bitmap:
            return "bitmap";
        case ImageKind::Icon:
            return "icon";
        case ImageKind::Png:
            return "png";
    }
    return "file";
}

const char* fileEnding(ImageKind kind) {
    switch (kind) {
        case ImageKind::File:
        case ImageKind::Bitmap:
            return ".bmp";
        case ImageKind::Icon:
            // Kept whole, with its mask, as a one-picture ICO file.
            return ".ico";
        case ImageKind::Png:
            return ".png";
    }
    return ".bmp";
}

}  // namespace engine
