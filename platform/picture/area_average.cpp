// AreaAverage: sums per target pixel in 64 bits, so no count of covered pixels can overflow them.
#include "platform/picture/area_average.h"

#include <algorithm>

namespace platform {

AreaAverage::AreaAverage(QSize source, QSize target)
    : m_source(source),
      m_target(target),
      m_sums(static_cast<std::size_t>(std::max(0, target.width())) * std::max(0, target.height())),
      m_column(static_cast<std::size_t>(std::max(0, source.width()))) {
    for (int x = 0; x < source.width(); ++x) {
        // Scales in 64 bits and rounds down, so the result stays below the target width: 10
        // columns onto 4 go to 0,0,0,1,1,2,2,2,3,3.
        m_column[static_cast<std::size_t>(x)] =
            static_cast<int>(static_cast<std::int64_t>(x) * target.width() / source.width());
    }
}

void AreaAverage::addRow(int y, std::span<const std::uint8_t> rgba) {
    // Past this check the source height is above 0, so the division below is sound.
    if (y < 0 || y >= m_source.height() || m_sums.empty()) return;
    // A row shorter than the source's width adds just the whole pixels it has.
    const int width = std::min<int>(m_source.width(), static_cast<int>(rgba.size() / 4));
    const auto ty =
        static_cast<std::size_t>(static_cast<std::int64_t>(y) * m_target.height() / m_source.height());
    Sum* row = m_sums.data() + ty * static_cast<std::size_t>(m_target.width());
    const std::uint8_t* pixel = rgba.data();
    for (int x = 0; x < width; ++x, pixel += 4) {
        Sum& sum = row[m_column[static_cast<std::size_t>(x)]];
        const std::uint32_t alpha = pixel[3];
        sum.red += std::uint64_t{pixel[0]} * alpha;
        sum.green += std::uint64_t{pixel[1]} * alpha;
        sum.blue += std::uint64_t{pixel[2]} * alpha;
        sum.alpha += alpha;
        // Counts the pixels really added, so sampleBmpRows can give one row per target row and the
        // alpha still averages rightly.
        ++sum.count;
    }
    ++m_rows;
}

QImage AreaAverage::result() const {
    QImage image(m_target, QImage::Format_ARGB32);
    if (image.isNull()) return image;
    // A new QImage's pixels are uninitialised, and the loop skips those without colour.
    image.fill(Qt::transparent);
    for (int ty = 0; ty < m_target.height(); ++ty) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(ty));
        const Sum* row = m_sums.data() + static_cast<std::size_t>(ty) * m_target.width();
        for (int tx = 0; tx < m_target.width(); ++tx) {
            const Sum& sum = row[tx];
            // Either sum at 0 would be a divisor below.
            if (sum.count == 0 || sum.alpha == 0) continue;
            // Colour is divided by the summed alpha, alpha by the count: opaque red beside a clear
            // pixel gives red 65025 / 255 = 255 and alpha 255 / 2 = 127.
            line[tx] = qRgba(static_cast<int>(sum.red / sum.alpha), static_cast<int>(sum.green / sum.alpha),
                             static_cast<int>(sum.blue / sum.alpha), static_cast<int>(sum.alpha / sum.count));
        }
    }
    return image;
}

}  // namespace platform
