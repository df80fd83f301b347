// imsift-test-place-images OUT LENGTH KIND@OFFSET...: writes LENGTH bytes of filler with a picture
// starting at each OFFSET (KIND "file": a whole BMP file; "dib": a bitmap without its file header),
// so that a test can put images exactly on the edges of the ranges a source is cut into.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <fstream>
#include <iostream>
#include <string_view>

#include "samples/bmp_maker.h"

namespace {

bool wholeNumber(std::string_view text, std::size_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t length = 0;
    if (argc < 3 || !wholeNumber(argv[2], length)) {
        std::cerr << "usage: imsift-test-place-images OUT LENGTH KIND@OFFSET...\n";
        return 2;
    }
    samples::Bytes out = samples::filler(length, 3);
    for (int i = 3; i < argc; ++i) {
        const std::string_view placement = argv[i];
        const auto at = placement.find('@');
        std::size_t offset = 0;
        if (at == std::string_view::npos || !wholeNumber(placement.substr(at + 1), offset)) {
            std::cerr << "imsift-test-place-images: not KIND@OFFSET: " << placement << '\n';
            return 2;
        }
        const std::string_view kind = placement.substr(0, at);
        const samples::Bytes image = kind == "file"  ? samples::makeBmpFile(16, 16, 24)
                                     : kind == "dib" ? samples::makeDib(16, 16, 8)
                                                     : samples::Bytes{};
        if (image.empty() || offset > length || image.size() > length - offset) {
            std::cerr << "imsift-test-place-images: no such kind, or past the end: " << placement << '\n';
            return 2;
        }
        std::copy(image.begin(), image.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file) {
        std::cerr << "imsift-test-place-images: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
