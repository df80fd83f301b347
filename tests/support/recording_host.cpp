// RecordingHost.
#include "tests/support/recording_host.h"

#include "tests/support/temp_folder.h"

namespace testsupport {

void RecordingHost::ShowBMP() { shown.push_back({m_lastCandidate, readAll(m_state.WorkPath)}); }

void RecordingHost::imageFound(platform::Position candidate, std::int64_t size) {
    found.push_back(candidate);
    sizes.push_back(size);
    m_lastCandidate = candidate;
}

}  // namespace testsupport
