// Writes a container of many small BMP files for the extraction benchmark: COUNT pictures of
// 24 bits from 52x52 to 196x196 pixels, each behind a little filler, in one file.
#include <cstdio>
#include <cstdlib>

#include "samples/bmp_maker.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: imsift-bench-container OUT COUNT\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const long count = std::atol(argv[2]);
    const samples::Bytes gap = samples::filler(1000, 5);
    for (long i = 0; i < count; ++i) {
        const int side = 52 + static_cast<int>((i * 37) % 145);
        const samples::Bytes image = samples::makeBmpFile(side, side, 24);
        if (std::fwrite(gap.data(), 1, gap.size(), out) != gap.size() ||
            std::fwrite(image.data(), 1, image.size(), out) != image.size()) {
            std::perror(argv[1]);
            return 1;
        }
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
