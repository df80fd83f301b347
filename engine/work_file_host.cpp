// WorkFileHost: each image through the work file to ShowBMP.
#include "engine/work_file_host.h"

#include "engine/image_extraction.h"
#include "engine/work_file.h"

namespace engine {

void WorkFileHost::imageFound(const FoundImage& image) { extractToWorkFile(m_state, *this, image); }

void WorkFileHost::searchAbandoned() {
    m_state.WorkFileNo = platform::BinaryFile{};
    ClearWorkFile(m_state);
}

}  // namespace engine
