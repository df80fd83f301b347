// The batch front end's search host: lists each accepted image on standard output, draws a
// progress bar for a person at a terminal, and copies each image to the output folder.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "engine/search_host.h"
#include "engine/search_state.h"
#include "platform/file_error.h"

namespace cli {

enum class ProgressBar { Shown, Hidden };

// Thrown out of the search when an image cannot be written to the output folder.
struct OutputFailure {
    platform::FileError error;
};

class ScanHost : public engine::SearchHost {
  public:
    ScanHost(engine::SearchState& state, std::ostream& out, std::ostream& err, ProgressBar bar,
             std::optional<std::string> outDir);

    void setMessage(const std::string& text) override { m_lastMessage = text; }
    void setProgress(double percent) override;
    void Yield() override {}
    void ShowBMP() override;
    void imageFound(const engine::FoundImage& image) override;
    bool extractsImages() const override { return m_outDir.has_value(); }

    // Ends the progress bar's line, if one was drawn.
    void finishProgress();

  private:
    engine::SearchState& m_state;
    std::ostream& m_out;
    std::ostream& m_err;
    ProgressBar m_bar;
    std::optional<std::string> m_outDir;
    std::string m_lastMessage;
    int m_shownPercent = -1;
    std::int64_t m_written = 0;
};

}  // namespace cli
