// RecordingHost.
#include "tests/support/recording_host.h"

#include "tests/support/temp_folder.h"

namespace testsupport {

void RecordingHost::ShowBMP() {
    shown.push_back({m_lastCandidate, readAll(m_state.WorkPath)});
    if (onShow) onShow();
}

void RecordingHost::imageFound(const engine::FoundImage& image) {
    found.push_back(image.candidate);
    sizes.push_back(image.size);
    images.push_back(image);
    m_lastCandidate = image.candidate;
}

}  // namespace testsupport
