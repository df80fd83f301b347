// imsift-fuzz-seeds FOLDER: writes the fuzz target's seed corpus, made in code: sources with
// images kept by file header, by information header alone, as icons and as a PNG, under each
// choice of method, validation, range and early stop.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "samples/bmp_maker.h"
#include "samples/hostile_shapes.h"
#include "samples/pe_maker.h"

namespace {

using samples::Bytes;

// A 2 x 2 RGBA PNG: without one to start from, a fuzzer would never find a chunk CRC that checks.
const Bytes kPng{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49,
                 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06,
                 0x00, 0x00, 0x00, 0x72, 0xB6, 0x0D, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44,
                 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x84, 0x19, 0x80,
                 0xB8, 0x01, 0x84, 0x01, 0x40, 0xD4, 0x06, 0xFB, 0xCD, 0x70, 0xDF, 0x71, 0x00,
                 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Small pictures of every bit count, with and without file headers, and filler around them.
Bytes seedSource(int variant) {
    Bytes source = samples::filler(17, static_cast<std::uint8_t>(variant + 1));
    samples::append(source, samples::makeBmpFile(3, 2, 24));
    samples::append(source, samples::filler(5));
    samples::append(source, samples::makeDib(4, 4, 8));
    samples::append(source, samples::makeBmpFile(2, 3, 1, samples::RowOrder::TopDown));
    samples::append(source, samples::makeDib(5, 2, 4));
    // An icon's bitmap: double height, with an AND mask.
    samples::append(source, samples::infoHeaderBytes(2, 4, 32, 0));
    samples::append(source, Bytes(2 * 2 * 4 + 2 * 4, 0x7f));
    samples::append(source, kPng);
    samples::append(source, samples::makeBmpFile(1, 1, 32));
    if (variant % 2 == 1) source.resize(source.size() - 9);  // the last image cut short
    return source;
}

// A source longer than one chunk of the scan (about 1 MiB), with images just before, across and
// just after a chunk's edge and one at the very end, so that mutations start where the chunk
// edges, the lookahead and the reads outside the chunk are.
Bytes acrossTheChunkEdge() {
    constexpr std::size_t kEdge = std::size_t{1} << 20;
    Bytes source = samples::filler(kEdge + 70000, 5);
    const auto place = [&](std::size_t at, const Bytes& image) {
        std::copy(image.begin(), image.end(), source.begin() + static_cast<std::ptrdiff_t>(at));
    };
    const Bytes picture = samples::makeBmpFile(3, 2, 24);
    const Bytes dib = samples::makeDib(4, 4, 8);
    for (const std::size_t at : {kEdge - 4200, kEdge - 30, kEdge - 3, kEdge + 1, kEdge + 4090})
        place(at, picture);
    for (const std::size_t at : {kEdge - 4100, kEdge - 20, kEdge + 7}) place(at, dib);
    place(source.size() - picture.size() + 9, Bytes(picture.begin(), picture.end() - 9));
    return source;
}

// Program files with icons, a cursor, their groups, a named bitmap and one with the core header,
// so that mutations start inside a resource table.
Bytes programSource(samples::PeFormat format) {
    const Bytes icon =
        samples::iconFile({samples::makeIconDib(16, 16, 4), samples::makeIconDib(32, 32, 32), kPng});
    const Bytes cursor = samples::iconFile({samples::makeIconDib(16, 16, 1)}, {{3, 5}});
    std::vector<samples::MadeResource> resources = samples::iconResources(icon, {1, {}}, 1);
    for (samples::MadeResource& r : samples::iconResources(cursor, {2, {}}, 10))
        resources.push_back(std::move(r));
    resources.push_back({{2, {}}, {0, u"LOGO"}, 1041, samples::makeDib(4, 4, 8)});
    // A bitmap with the 12-byte core header, which its resource alone lets validation take.
    resources.push_back({{2, {}}, {3, {}}, 1033, samples::makeCoreDib(5, 3, 4)});
    resources.push_back({{10, {}}, {7, {}}, 1033, icon});
    return samples::makePe(format, resources).bytes;
}

bool writeSeed(const std::filesystem::path& path, const Bytes& input) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: imsift-fuzz-seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    int written = 0;
    for (int flags = 0; flags < 16; ++flags) {
        Bytes input{static_cast<std::uint8_t>(flags)};
        if (flags & 4) samples::append(input, {20, 0, 0, 0, 200, 0, 0, 0});  // range: offset 20, 200 bytes
        samples::append(input, seedSource(flags));
        if (!writeSeed(folder / ("seed-" + std::to_string(flags)), input)) {
            std::fprintf(stderr, "imsift-fuzz-seeds: cannot write %s\n", folder.c_str());
            return 1;
        }
        ++written;
    }
    // Each method, plain and validated, over the long source.
    for (int flags = 0; flags < 4; ++flags) {
        Bytes input{static_cast<std::uint8_t>(flags)};
        samples::append(input, acrossTheChunkEdge());
        if (!writeSeed(folder / ("seed-chunk-edge-" + std::to_string(flags)), input)) {
            std::fprintf(stderr, "imsift-fuzz-seeds: cannot write %s\n", folder.c_str());
            return 1;
        }
        ++written;
    }
    // Validated info-header searches over program files of both formats.
    for (const auto format : {samples::PeFormat::Pe32, samples::PeFormat::Pe32Plus}) {
        Bytes input{3};
        samples::append(input, programSource(format));
        const bool plus = format == samples::PeFormat::Pe32Plus;
        if (!writeSeed(folder / (plus ? "seed-pe32plus" : "seed-pe32"), input)) {
            std::fprintf(stderr, "imsift-fuzz-seeds: cannot write %s\n", folder.c_str());
            return 1;
        }
        ++written;
    }
    // Hostile shapes, validated: PNG heads over one long chunk (info method), BMP files over one
    // shared RLE tail (file method), and a headerless picture whose file would pass 4 GiB.
    Bytes huge = samples::infoHeaderBytes(32768, 32768, 32, 0);
    huge.resize(huge.size() + 4096);
    const struct {
        const char* name;
        std::uint8_t flags;
        Bytes source;
    } hostile[] = {
        {"seed-png-heads", 3, samples::pngHeads(40, 3000)},
        {"seed-rle-shared-tail", 2, samples::sharedRleTail(8, 24)},
        {"seed-past-4-gib", 3, huge},
    };
    for (const auto& seed : hostile) {
        Bytes input{seed.flags};
        samples::append(input, seed.source);
        if (!writeSeed(folder / seed.name, input)) {
            std::fprintf(stderr, "imsift-fuzz-seeds: cannot write %s\n", folder.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("%d seeds written to %s\n", written, folder.c_str());
    return 0;
}
