// imsift-make-sample OUT: writes a small file with pictures of every bit count stored inside it,
// some with their file headers, some without and some as icons, between bytes that hold no header.
#include <fstream>
#include <iostream>

#include "samples/bmp_maker.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: imsift-make-sample OUT\n";
        return 2;
    }
    using namespace samples;
    Bytes out = filler(3000, 1);
    // Found by their file headers.
    int seed = 2;
    for (const int bits : {1, 4, 8, 24, 32}) {
        append(out, makeBmpFile(48, 32, bits));
        append(out, filler(4500, static_cast<std::uint8_t>(seed++)));
    }
    append(out, makeBmpFile(320, 240, 24));
    append(out, filler(4500, static_cast<std::uint8_t>(seed++)));
    // Stored without a file header, as programs keep them: found by the information header.
    for (const int bits : {4, 8, 24}) {
        append(out, makeDib(36, 36, bits));
        append(out, filler(4500, static_cast<std::uint8_t>(seed++)));
    }
    // Icons as programs keep them, a disc on a transparent ground: found by the information header.
    for (const int bits : {1, 4, 8, 24, 32}) {
        append(out, makeIconDib(32, 32, bits));
        append(out, filler(4500, static_cast<std::uint8_t>(seed++)));
    }
    append(out, makeIconDib(48, 48, 32));
    append(out, filler(4500, static_cast<std::uint8_t>(seed++)));
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file) {
        std::cerr << "imsift-make-sample: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
