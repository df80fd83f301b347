// Dropped files: the main window takes them from the layer's message queue, one drop at a time, when a
// drop is posted and when a search that held them ends; in between nothing runs, so an idle window costs
// no processor time.
#include <vector>

#include "platform/gui/drop_queue.h"
#include "windows/main/frm_imsift.h"

namespace {

// Releases a drop however its handling ends.
struct DropRelease {
    platform::HDROP drop;
    ~DropRelease() { platform::DragFinish(drop); }
};

// Returns the drop's first name whole, however long it is.
std::string firstDroppedName(platform::HDROP drop) {
    const platform::UINT length = platform::DragQueryFileA(drop, 0, nullptr, 0);
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    platform::DragQueryFileA(drop, 0, buffer.data(), static_cast<platform::UINT>(buffer.size()));
    return std::string(buffer.data());
}

}  // namespace

bool frmImsift::takeDrop() {
    platform::MSG message;
    if (platform::PeekMessageA(&message, nullptr, platform::WM_DROPFILES, platform::WM_DROPFILES,
                               platform::PM_REMOVE | platform::PM_NOYIELD) == 0) {
        return false;
    }
    const DropRelease release{platform::dropHandleOf(message)};
    if (platform::DragQueryFileA(release.drop, platform::kDragQueryCount, nullptr, 0) == 0) return true;
    SelectSource(firstDroppedName(release.drop));
    return true;
}

void frmImsift::takeDrops() {
    // A drop during Start's search here waits for its end, which shares the one search state; a
    // gallery's search keeps a state of its own.
    while (m_state.EndFlag != "end" && m_search == nullptr && takeDrop()) {
    }
}
