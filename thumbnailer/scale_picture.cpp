// scalePicture: one pass per output pixel over the source area it covers (a box at least one
// source pixel wide), each source pixel weighted by how much of it the box covers.
#include "thumbnailer/scale_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace thumbnailer {
namespace {

// Weights of the source pixels a span [from, to) covers along one axis; for enlarging, a span of one
// source pixel centred on the sample (the bilinear tent).
struct Tap {
    // The source column or row, already clamped to the picture, so scalePicture can index with it
    // unchecked.
    int index;
    double weight;
};

// Gives each target position its source pixels and their weights. Shrinking 5 to 2, position 0
// covers 0 to 2.5: pixels 0, 1 and 2 weigh 1, 1 and 0.5, which become 0.4, 0.4 and 0.2.
std::vector<std::vector<Tap>> taps(int sourceLength, int targetLength) {
    std::vector<std::vector<Tap>> out(static_cast<std::size_t>(targetLength));
    const double scale = static_cast<double>(sourceLength) / targetLength;
    for (int i = 0; i < targetLength; ++i) {
        std::vector<Tap>& t = out[static_cast<std::size_t>(i)];
        if (scale >= 1.0) {
            const double from = i * scale;
            const double to = from + scale;
            for (int s = static_cast<int>(std::floor(from));
                 s < std::min<double>(std::ceil(to), sourceLength); ++s) {
                const double w = std::min<double>(s + 1, to) - std::max<double>(s, from);
                if (w > 0) t.push_back({s, w});
            }
        } else {
            // Pixel centres lie at half steps. Enlarging 2 to 4, position 1 falls at 0.25 and
            // takes 0.75 of pixel 0 and 0.25 of pixel 1; position 0 falls at -0.25, and clamping
            // makes both its taps pixel 0.
            const double centre = (i + 0.5) * scale - 0.5;
            const int left = static_cast<int>(std::floor(centre));
            const double f = centre - left;
            t.push_back({std::clamp(left, 0, sourceLength - 1), 1.0 - f});
            t.push_back({std::clamp(left + 1, 0, sourceLength - 1), f});
        }
        // Weights are brought to a sum of 1, so a flat area keeps its exact level whatever the
        // scale.
        double sum = 0;
        for (const Tap& tap : t) sum += tap.weight;
        for (Tap& tap : t) tap.weight /= sum;
    }
    return out;
}

}  // namespace

// Needs a picture with both sides above 0, since the longer one is a divisor. The weights of
// columns and rows are worked out once and multiplied for each output pixel.
RgbaPicture scalePicture(const RgbaPicture& picture, int size) {
    const int longer = std::max(picture.width, picture.height);
    RgbaPicture out;
    // A very thin picture keeps at least one pixel: 256 by 1 scaled to 16 would round its height
    // to 0.
    out.width =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(picture.width) * size / longer)));
    out.height =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(picture.height) * size / longer)));
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    const auto xs = taps(picture.width, out.width);
    const auto ys = taps(picture.height, out.height);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            std::array<double, 4> sum{};
            for (const Tap& ty : ys[static_cast<std::size_t>(y)]) {
                for (const Tap& tx : xs[static_cast<std::size_t>(x)]) {
                    const std::uint8_t* p =
                        picture.pixels.data() +
                        (static_cast<std::size_t>(ty.index) * picture.width + tx.index) * 4;
                    const double w = ty.weight * tx.weight;
                    // Colour is weighted by alpha here and divided by the summed alpha below. An
                    // opaque red and a clear pixel in equal parts give 127.5 / 0.5 = 255 red at
                    // alpha 128, not a darkened red.
                    const double a = p[3] / 255.0;
                    sum[0] += p[0] * a * w;
                    sum[1] += p[1] * a * w;
                    sum[2] += p[2] * a * w;
                    sum[3] += a * w;
                }
            }
            std::uint8_t* to = out.pixels.data() + (static_cast<std::size_t>(y) * out.width + x) * 4;
            // Where everything covered is transparent there is no colour to recover; the pixel
            // stays all zero and the division by 0 is avoided.
            if (sum[3] > 0) {
                for (int c = 0; c < 3; ++c)
                    to[c] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[c] / sum[3]), 0L, 255L));
            }
            to[3] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[3] * 255.0), 0L, 255L));
        }
    }
    return out;
}

}  // namespace thumbnailer
