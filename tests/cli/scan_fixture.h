// Running imsift-scan in the test's own process with its streams caught in strings, and the
// sources the command tests scan.
#pragma once

#include <string>
#include <vector>

#include "cli/scan_command.h"
#include "samples/bmp_maker.h"

namespace cli {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs imsift-scan with `args` and no progress bar.
Outcome scan(const std::vector<std::string>& args);

// Runs it with the streams `streams` (whose writers the test provides).
int scanWith(const std::vector<std::string>& args, const CommandStreams& streams);

// Two images with file headers (at positions 101 and 9001, 150 and 1334 bytes) and one without
// (at 20001), in 30000 bytes.
samples::Bytes twoImagesAndADib();

// `count` small BMP files one after the other with a little filler between, in a source at least
// `length` bytes long; the images are spread evenly and one starts at every `cut` given.
samples::Bytes manyImages(std::size_t count, std::size_t length, const std::vector<std::int64_t>& cuts = {});

}  // namespace cli
