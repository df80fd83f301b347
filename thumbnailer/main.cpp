// imsift-thumbnailer: the freedesktop thumbnailer of Windows programs.
#include <string>
#include <vector>

#include "thumbnailer/thumbnail_command.h"

int main(int argc, char** argv) {
    return thumbnailer::runThumbnailer(std::vector<std::string>(argv + 1, argv + argc));
}
