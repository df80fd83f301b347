// Pictures handed to other programs by a copy or a drag: written as files into a fresh folder of the
// work folder, named exactly as saving them into an empty folder names them, so what a file manager
// pastes is what Save would have written.
#pragma once

#include <span>
#include <vector>

#include "frontend/save_many.h"
#include "platform/picture/picture_mime.h"

namespace viewer {

// Writes `images` and returns their files, in order; a single picture's bytes come with it, for the
// receivers that take the picture itself. Throws platform::FileError.
std::vector<platform::PictureFile> sharePictures(std::span<const frontend::SourcedImage> images);

}  // namespace viewer
