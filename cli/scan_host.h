// The search host for one unit of a run: each accepted image goes to the ordered results (under
// --out first written straight from the source into a new file), scanned bytes to the progress
// bar, and the search is stopped as soon as nothing more it finds could be listed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "cli/console.h"
#include "cli/ordered_results.h"
#include "engine/search_host.h"
#include "platform/binary_file.h"
#include "platform/new_file.h"

namespace cli {

// Lines are handed to the ordered results in batches of about this many bytes.
inline constexpr std::size_t kLinesHandedOver = 32 << 10;

// The progress bar, the lines in turn and the listing's flush timer are looked at each time the
// search has moved on about this many bytes (a chunk it reads), not at every block.
inline constexpr std::int64_t kProgressStep = std::int64_t{1} << 20;

class ScanHost : public engine::SearchHost {
  public:
    // `file` is the source open for the search, which images are written from; `span` is the number
    // of bytes the unit scans, for the progress bar; `folder` is the --out folder or null; `limit` the
    // images per source that may be listed. Without a folder the host formats its lines itself in
    // `style`, so that threads do not wait on each other for that.
    ScanHost(OrderedResults& results, Console& console, OrderedResults::Unit unit, const SourceRecord& source,
             platform::BinaryFile& file, const platform::OutputFolder* folder, std::int64_t span,
             std::optional<std::int64_t> limit, const frontend::ListingStyle& style);

    void setProgress(double percent) override;
    void setProgressBytes(std::int64_t done, std::int64_t total) override;
    void Yield() override {}
    void imageFound(const engine::FoundImage& image) override;
    bool stopRequested() const override;
    // A group the program names but that cannot be made whole: one line on standard error.
    void note(const std::string& text) override;

    // Hands over the lines not yet handed over and counts the rest of the unit's bytes as scanned,
    // however the search ended.
    void finish();

  private:
    void progressed(std::int64_t bytes);
    void handOverLines();

    OrderedResults& m_results;
    Console& m_console;
    OrderedResults::Unit m_unit;
    const SourceRecord& m_source;
    platform::BinaryFile& m_file;
    const platform::OutputFolder* m_folder;
    std::int64_t m_span;
    std::optional<std::int64_t> m_limit;
    const frontend::ListingStyle& m_style;
    LineBatch m_lines;
    std::int64_t m_reported = 0;
    std::int64_t m_found = 0;
    bool m_writeFailed = false;
};

}  // namespace cli
