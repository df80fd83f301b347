// WorkFileHost: the extraction by the image's own file header or by a made one.
#include "engine/work_file_host.h"

#include "engine/image_extraction.h"
#include "engine/work_file.h"

namespace engine {

void WorkFileHost::imageFound(const FoundImage& image) {
    if (image.kind == ImageKind::File) {
        ExtractByFileHeader(m_state, *this, image);
    } else {
        ExtractByInfoHeader(m_state, *this, image);
    }
}

void WorkFileHost::searchAbandoned() {
    m_state.WorkFileNo = platform::BinaryFile{};
    ClearWorkFile(m_state);
}

}  // namespace engine
