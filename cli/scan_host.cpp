// ScanHost: one tab-separated line per image, a throttled progress bar, copies that never
// overwrite.
#include "cli/scan_host.h"

#include <cmath>

#include "engine/save_name.h"
#include "platform/file_services.h"

namespace cli {
namespace {

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ScanHost::ScanHost(engine::SearchState& state, std::ostream& out, std::ostream& err, ProgressBar bar,
                   std::optional<std::string> outDir)
    : m_state(state), m_out(out), m_err(err), m_bar(bar), m_outDir(std::move(outDir)) {}

void ScanHost::setProgress(double percent) {
    if (m_bar == ProgressBar::Hidden) return;
    const int whole = static_cast<int>(std::floor(percent));
    if (whole == m_shownPercent) return;
    m_shownPercent = whole;
    constexpr int kWidth = 40;
    const int filled = whole * kWidth / 100;
    m_err << '\r' << '[' << std::string(static_cast<std::size_t>(filled), '#')
          << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << whole << '%'
          << std::flush;
}

void ScanHost::finishProgress() {
    if (m_bar == ProgressBar::Shown && m_shownPercent >= 0) m_err << '\n' << std::flush;
}

void ScanHost::imageFound(const engine::FoundImage& image) {
    m_out << image.candidate << '\t' << image.size << '\t' << image.width << '\t' << image.height << '\t'
          << image.bitCount << '\n';
}

void ScanHost::ShowBMP() {
    const std::string name = engine::proposedSaveName(fileNameOf(m_state.SourcePath), m_written + 1);
    try {
        platform::copyFile(m_state.WorkPath, *m_outDir + "/" + name, platform::Overwrite::Never);
    } catch (const platform::FileError& error) {
        throw OutputFailure{error};
    }
    ++m_written;
}

}  // namespace cli
