// Reduces a picture given row by row to a smaller size: each target pixel is the average of the source
// pixels it covers, weighted by their opacity, so edges of transparent areas keep their colour.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class AreaAverage {
  public:
    // For a source of `source` pixels reduced to `target` (each no larger than the source's).
    AreaAverage(QSize source, QSize target);
    // Adds source row `y` (0 = top): four bytes R, G, B, A per pixel, the source's width of them.
    void addRow(int y, std::span<const std::uint8_t> rgba);
    // Tells whether any row was added.
    bool hasRows() const { return m_rows > 0; }
    // The reduced picture; target pixels no row reached are transparent.
    QImage result() const;

  private:
    struct Sum {
        std::uint64_t red = 0, green = 0, blue = 0, alpha = 0, count = 0;
    };
    QSize m_source;
    QSize m_target;
    std::vector<Sum> m_sums;    // target pixels, row by row
    std::vector<int> m_column;  // the target column of each source column
    std::int64_t m_rows = 0;
};

}  // namespace platform
