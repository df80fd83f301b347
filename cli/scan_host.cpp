// ScanHost: the unit's side of a run. A read failure goes back to the search, which ends with it;
// a failure to write an image stops the whole run.
#include "cli/scan_host.h"

#include <algorithm>
#include <cmath>

#include "cli/failure_text.h"
#include "engine/image_extraction.h"

namespace cli {

ScanHost::ScanHost(OrderedResults& results, Console& console, std::size_t unit, engine::SearchState& state,
                   const platform::OutputFolder* folder, std::int64_t span, std::optional<std::int64_t> limit)
    : m_results(results),
      m_console(console),
      m_unit(unit),
      m_state(state),
      m_folder(folder),
      m_span(span),
      m_limit(limit) {}

void ScanHost::setProgress(double percent) {
    const auto bytes = static_cast<std::int64_t>(std::llround(percent / 100.0 * static_cast<double>(m_span)));
    if (bytes > m_reported) {
        m_console.advance(bytes - m_reported);
        m_reported = bytes;
    }
    m_results.flushSoon(m_unit);
}

void ScanHost::finishProgress() {
    if (m_span > m_reported) m_console.advance(m_span - m_reported);
    m_reported = m_span;
}

bool ScanHost::stopRequested() const {
    // A unit never lists more than the limit, whichever units come before it.
    return (m_limit && m_found >= *m_limit) || m_results.shouldStop(m_unit);
}

void ScanHost::imageFound(const engine::FoundImage& image) {
    if (stopRequested()) return;
    PendingImage pending{summaryOf(image), {}};
    if (m_folder != nullptr) {
        try {
            pending.file = platform::NewFile::create(*m_folder, m_folder->path());
            // A stride no longer than the image, so a small image needs no large buffer.
            const std::int64_t stride = std::clamp<std::int64_t>(image.sourceBytes, 1, kImageCopyStride);
            engine::writeImage(m_state.SourceFileNo, image, pending.file.file(), stride, [] {});
        } catch (const platform::FileError& error) {
            if (isReadFailure(error)) throw;
            m_results.writeFailed(error);
            return;
        }
    }
    ++m_found;
    m_results.add(m_unit, std::move(pending));
}

}  // namespace cli
