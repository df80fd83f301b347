// make-icon-program OUT: writes a small Windows program whose icon group holds a 16 x 16 and a
// 32 x 32 icon and a 256 x 256 PNG, for the test of the thumbnailer through the desktop's own
// thumbnail factory.
#include <fstream>
#include <iostream>

#include "samples/pe_maker.h"
#include "tests/support/png_builder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make-icon-program OUT\n";
        return 2;
    }
    const samples::Bytes icon =
        samples::iconFile({samples::makeIconDib(16, 16, 4), samples::makeIconDib(32, 32, 32),
                           testsupport::pngFile({256, 256, 8, 6})});
    const samples::MadePe pe =
        samples::makePe(samples::PeFormat::Pe32Plus, samples::iconResources(icon, {1, {}}, 1));
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pe.bytes.data()), static_cast<std::streamsize>(pe.bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "make-icon-program: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
