// RecordingHost.
#include "tests/support/recording_host.h"

#include "tests/support/temp_folder.h"
#include "windows/status_texts/search_messages.h"

namespace testsupport {

void RecordingHost::report(const engine::SearchReport& report) {
    messages.push_back(mainwindow::statusText(report));
}

void RecordingHost::ShowBMP(const engine::FoundImage& /*image*/) {
    shown.push_back({m_lastCandidate, readAll(m_state.WorkPath)});
    if (onShow) onShow();
}

void RecordingHost::imageFound(const engine::FoundImage& image) {
    found.push_back(image.candidate);
    sizes.push_back(image.size);
    images.push_back(image);
    m_lastCandidate = image.candidate;
    if (extracts) engine::WorkFileHost::imageFound(image);
}

void RecordingHost::searchAbandoned() {
    // A host that writes no work file has none to clear, and needs no work folder made for it.
    if (extracts) engine::WorkFileHost::searchAbandoned();
}

}  // namespace testsupport
