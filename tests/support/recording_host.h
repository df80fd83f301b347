// A search host that records what a search tells it, in order, and keeps a copy of the work
// file each time an image is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/search_state.h"
#include "engine/work_file_host.h"

namespace testsupport {

struct ShownImage {
    platform::Position candidate = 0;
    std::vector<std::uint8_t> workFile;
};

// Records the window's texts for the reports, so a test reads the messages a user would see.
class RecordingHost : public engine::WorkFileHost {
  public:
    explicit RecordingHost(engine::SearchState& state) : engine::WorkFileHost(state), m_state(state) {}

    void report(const engine::SearchReport& report) override;
    void setProgress(double percent) override { progress.push_back(percent); }
    void Yield() override {
        ++yields;
        if (onYield) onYield();
    }
    void ShowBMP(const engine::FoundImage& image) override;
    void imageFound(const engine::FoundImage& image) override;
    void searchAbandoned() override;
    bool stopRequested() const override { return stop; }
    void note(const std::string& text) override { notes.push_back(text); }

    // Whether images are extracted and shown; a listing host says no.
    bool extracts = true;
    // Set to stop the search at its next check.
    bool stop = false;
    // Run at each Yield and after each image is shown, to act in the middle of a search.
    std::function<void()> onYield;
    std::function<void()> onShow;

    std::vector<std::string> messages;
    std::vector<std::string> notes;
    std::vector<double> progress;
    std::vector<platform::Position> found;
    std::vector<std::int64_t> sizes;
    std::vector<engine::FoundImage> images;
    std::vector<ShownImage> shown;
    int yields = 0;

  private:
    engine::SearchState& m_state;
    platform::Position m_lastCandidate = 0;
};

}  // namespace testsupport
