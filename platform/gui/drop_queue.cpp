// The layer's message queue and the drop records its WM_DROPFILES messages point to.
#include "platform/gui/drop_queue.h"

#include <QDateTime>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>

#include "platform/gui/form.h"

namespace platform {
namespace {

// Keeps two process-wide stores that link a drop on a form to the code that polls for it: a deque
// of messages and a map from drop handles to path lists. postDrop files the paths under a fresh
// handle and queues a message carrying it; PeekMessageA finds that message, DragQueryFileA reads
// the names through the handle, and DragFinish erases the record. Taking a message off the queue
// leaves its record in place, so the reader must still call DragFinish.
std::deque<MSG>& queue() {
    static std::deque<MSG> messages;
    return messages;
}

std::map<HDROP, std::vector<std::string>>& drops() {
    static std::map<HDROP, std::vector<std::string>> records;
    return records;
}

HDROP nextDropHandle() {
    // The counter only grows, so a released handle is not handed out again to a later drop.
    static std::uintptr_t counter = 0x40000;
    counter += 0x10;
    return reinterpret_cast<HDROP>(counter);
}

bool matches(const MSG& msg, HWND hWnd, UINT min, UINT max) {
    if (hWnd != nullptr && msg.hwnd != hWnd) return false;
    if (min == 0 && max == 0) return true;
    return msg.message >= min && msg.message <= max;
}

// Length of the longest prefix of at most `limit` bytes that does not split a UTF-8 sequence.
std::size_t utf8Prefix(const std::string& text, std::size_t limit) {
    if (limit >= text.size()) return text.size();
    // Steps back over continuation bytes (10xxxxxx): for the bytes 61 E3 81 82 and limit 3, end
    // goes 3, 2, 1 and stops at the lead byte E3, keeping just "a".
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
    return end;
}

}  // namespace

void DragAcceptFiles(HWND hWnd, bool accept) {
    if (Form* form = Form::fromHandle(hWnd)) form->setAcceptsFileDrops(accept);
}

BOOL PeekMessageA(MSG* msg, HWND hWnd, UINT min, UINT max, UINT flags) {
    auto& messages = queue();
    const auto it = std::find_if(messages.begin(), messages.end(),
                                 [&](const MSG& m) { return matches(m, hWnd, min, max); });
    if (it == messages.end()) return 0;
    if (msg != nullptr) *msg = *it;
    if ((flags & PM_REMOVE) != 0) messages.erase(it);
    return 1;
}

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT capacity) {
    const auto it = drops().find(drop);
    if (it == drops().end()) return 0;
    const std::vector<std::string>& names = it->second;
    if (index == kDragQueryCount) return static_cast<UINT>(names.size());
    if (index >= names.size()) return 0;
    const std::string& name = names[index];
    if (buffer == nullptr) return static_cast<UINT>(name.size());
    // Must come before capacity - 1, which would wrap round to a huge limit for zero.
    if (capacity == 0) return 0;
    const std::size_t copied = utf8Prefix(name, capacity - 1);
    std::memcpy(buffer, name.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

void DragFinish(HDROP drop) { drops().erase(drop); }

void postDrop(HWND hWnd, std::vector<std::string> paths) {
    const HDROP handle = nextDropHandle();
    drops()[handle] = std::move(paths);
    MSG msg;
    msg.hwnd = hWnd;
    msg.message = WM_DROPFILES;
    msg.wParam = reinterpret_cast<WPARAM>(handle);
    msg.time = static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
    queue().push_back(msg);
}

void discardDropsFor(HWND hWnd) {
    auto& messages = queue();
    for (auto it = messages.begin(); it != messages.end();) {
        if (it->hwnd == hWnd) {
            // The record goes first, because its handle is read from the message that the next
            // line erases.
            if (it->message == WM_DROPFILES) DragFinish(dropHandleOf(*it));
            it = messages.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t liveDropCount() { return drops().size(); }

}  // namespace platform
