// ScanHost: the unit's side of a run. A read failure goes back to the search, which ends with it;
// a failure to write an image stops the whole run.
#include "cli/scan_host.h"

#include <cmath>
#include <string>

#include "cli/failure_text.h"
#include "engine/image_bytes.h"
#include "frontend/picture_digest.h"

namespace cli {

ScanHost::ScanHost(OrderedResults& results, Console& console, OrderedResults::Unit unit,
                   const SourceRecord& source, platform::BinaryFile& file,
                   const platform::OutputFolder* folder, std::int64_t span, std::optional<std::int64_t> limit,
                   const frontend::ListingStyle& style)
    : m_results(results),
      m_console(console),
      m_unit(unit),
      m_source(source),
      m_file(file),
      m_folder(folder),
      m_span(span),
      m_limit(limit),
      m_style(style) {}

void ScanHost::setProgress(double percent) {
    progressed(static_cast<std::int64_t>(std::llround(percent / 100.0 * static_cast<double>(m_span))));
}

void ScanHost::setProgressBytes(std::int64_t done, std::int64_t total) {
    // The search's span is the unit's, but for a range cut at the source's end.
    progressed(total == m_span ? done
                               : static_cast<std::int64_t>(
                                     std::llround(static_cast<double>(done) / static_cast<double>(total) *
                                                  static_cast<double>(m_span))));
}

void ScanHost::progressed(std::int64_t bytes) {
    if (bytes - m_reported < kProgressStep && bytes < m_span) return;
    if (bytes > m_reported) {
        m_console.advance(bytes - m_reported);
        m_reported = bytes;
    }
    // Lines of the unit in turn go out promptly; the others' wait until they are many.
    if (!m_lines.lineEnds.empty() && m_results.inTurn(m_unit)) handOverLines();
    m_results.flushSoon(m_unit);
}

void ScanHost::finish() {
    handOverLines();
    if (m_span > m_reported) m_console.advance(m_span - m_reported);
    m_reported = m_span;
}

void ScanHost::handOverLines() {
    if (m_lines.lineEnds.empty()) return;
    m_results.add(m_unit, std::move(m_lines));
    m_lines = LineBatch{};
}

void ScanHost::note(const std::string& text) { m_console.message(m_source.path + ": " + text); }

bool ScanHost::stopRequested() const {
    // A unit never lists more than the limit, whichever units come before it.
    return m_writeFailed || (m_limit && m_found >= *m_limit) || m_results.shouldStop(m_source);
}

void ScanHost::imageFound(const engine::FoundImage& image) {
    if (stopRequested()) return;
    if (m_style.members == frontend::GroupMembers::Hidden && image.groupMember) return;
    frontend::ImageSummary summary = frontend::summaryOf(image);
    if (m_style.takesDigests()) summary.digest = frontend::pictureDigest(m_file, image);
    // Repeats are told in the listing's order, image by image, as files are.
    if (m_folder == nullptr && m_style.repeats == frontend::Repeats::Listed) {
        frontend::appendListingLine(m_lines.text, m_style, summary, m_source.path, nullptr);
        m_lines.lineEnds.push_back(m_lines.text.size());
        ++m_found;
        if (m_lines.text.size() >= kLinesHandedOver) handOverLines();
        return;
    }
    PendingImage pending{std::move(summary), {}};
    m_results.reserveFile(m_unit);
    if (m_folder == nullptr) {
        ++m_found;
        m_results.add(m_unit, std::move(pending));
        return;
    }
    if (image.unwritable != nullptr) {
        pending.refusal = image.unwritable;
        ++m_found;
        m_results.add(m_unit, std::move(pending));
        return;
    }
    try {
        pending.file = platform::NewFile::create(*m_folder, m_folder->path());
        engine::FileSink sink(pending.file.file());
        engine::writeImage(m_file, image, sink);
    } catch (const platform::FileError& error) {
        pending.file = platform::NewFile{};
        m_results.fileDropped();
        if (isReadFailure(error)) throw;
        // Nothing this unit finds after it may be kept; the message says where the saving stopped.
        m_writeFailed = true;
        m_results.writeFailed(m_unit, platform::FileError(error.op(), error.path(),
                                                          error.reason() + " (at the image at offset " +
                                                              std::to_string(image.offset()) + " of " +
                                                              m_source.path + "; nothing after it saved)"));
        return;
    }
    ++m_found;
    m_results.add(m_unit, std::move(pending));
}

}  // namespace cli
