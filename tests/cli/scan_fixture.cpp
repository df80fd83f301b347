// The command fixture.
#include "tests/cli/scan_fixture.h"

#include "tests/support/search_fixture.h"

namespace cli {

Outcome scan(const std::vector<std::string>& args) {
    Outcome outcome;
    // The writers hold references to the local outcome, so these streams must not be used after
    // this function returns.
    const CommandStreams streams{[&](std::string_view text) { outcome.out += text; },
                                 [&](std::string_view text) { outcome.err += text; }, ProgressBar::Hidden};
    outcome.status = runScanCommand(args, streams);
    return outcome;
}

int scanWith(const std::vector<std::string>& args, const CommandStreams& streams) {
    return runScanCommand(args, streams);
}

samples::Bytes twoImagesAndADib() {
    samples::Bytes source = samples::filler(30000);
    testsupport::placeAt(source, 101, samples::makeBmpFile(8, 4, 24));
    testsupport::placeAt(source, 9001, samples::makeBmpFile(16, 16, 8));
    testsupport::placeAt(source, 20001, samples::makeDib(8, 8, 4));
    return source;
}

samples::Bytes manyImages(std::size_t count, std::size_t length, const std::vector<std::int64_t>& cuts) {
    samples::Bytes source = samples::filler(length, 3);
    const int bitCounts[] = {1, 4, 8, 24, 32};
    // Dividing by count + 1 leaves at least one step after the last start. For 40 images in 200000
    // bytes the step is 4878 and the last image is placed at 195120, with 4880 bytes behind it.
    const std::size_t step = length / (count + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const samples::Bytes image = samples::makeBmpFile(4 + static_cast<int>(i % 7), 3, bitCounts[i % 5]);
        testsupport::placeAt(source, static_cast<platform::Position>((i + 1) * step), image);
    }
    // A cut is an offset from zero and placeAt takes a position from one, hence the + 1. These go
    // in last, so no evenly spaced image is placed over them.
    for (const std::int64_t cut : cuts) {
        testsupport::placeAt(source, cut + 1, samples::makeBmpFile(5, 5, 8));
    }
    return source;
}

}  // namespace cli
