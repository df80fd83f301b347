// Dropped files: the main window takes them from the layer's message queue, one drop at a time, when a
// drop is posted and when a search that held them ends; in between nothing runs, so an idle window costs
// no processor time.
#include <vector>

#include "platform/file_services.h"
#include "platform/gui/drop_queue.h"
#include "windows/main/frm_imsift.h"

namespace {

// Releases a drop however its handling ends.
struct DropRelease {
    platform::HDROP drop;
    ~DropRelease() { platform::DragFinish(drop); }
};

// Returns the drop's name `index` whole, however long it is.
std::string droppedName(platform::HDROP drop, platform::UINT index) {
    const platform::UINT length = platform::DragQueryFileA(drop, index, nullptr, 0);
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    platform::DragQueryFileA(drop, index, buffer.data(), static_cast<platform::UINT>(buffer.size()));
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
    const platform::UINT count =
        platform::DragQueryFileA(release.drop, platform::kDragQueryCount, nullptr, 0);
    if (count == 0) return true;
    const std::string first = droppedName(release.drop, 0);
    // With the list chosen, several files or a folder open one gallery of them all; otherwise a drop
    // chooses its first file, as it always has.
    if (view_list.isChecked() && m_showSources && (count > 1 || platform::isDirectory(first))) {
        std::vector<std::string> names{first};
        for (platform::UINT index = 1; index < count; ++index)
            names.push_back(droppedName(release.drop, index));
        m_showSources(engine::SearchOptions{OptSerch(0).Value() ? engine::SearchMethod::FileHeader
                                                                : engine::SearchMethod::InfoHeader,
                                            chosenValidation(), std::nullopt},
                      std::move(names));
        return true;
    }
    SelectSource(first);
    return true;
}

void frmImsift::takeDrops() {
    // A drop during Start's search here waits for its end, which shares the one search state; a
    // gallery's search keeps a state of its own.
    while (m_state.EndFlag != "end" && m_search == nullptr && takeDrop()) {
    }
}
