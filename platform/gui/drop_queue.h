// Files dropped on a form, delivered Win32-style through the layer's own message queue: a drop posts one
// WM_DROPFILES message whose wParam is an HDROP; PeekMessageA takes messages without ever waiting;
// DragQueryFileA reads the dropped names (UTF-8 local paths) and DragFinish releases the drop.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/win32_types.h"

namespace platform {

// Index that makes DragQueryFileA return the number of files in the drop.
inline constexpr UINT kDragQueryCount = 0xFFFFFFFFu;

// Makes the form named by hWnd take file drops (accept true) or stops it; an unknown handle is ignored.
void DragAcceptFiles(HWND hWnd, bool accept);

// Takes at most one queued message for hWnd (nullptr = any form) whose number lies in [min, max]
// (0, 0 = any number), copying it to *msg; with PM_REMOVE it leaves the queue. Never waits; nonzero when a
// message was found.
BOOL PeekMessageA(MSG* msg, HWND hWnd, UINT min, UINT max, UINT flags);

// With index kDragQueryCount returns the number of files; with buffer nullptr returns the length of file
// `index` in bytes (without NUL); otherwise copies that name into buffer, NUL-terminated, cut to at most
// capacity - 1 bytes at a UTF-8 character boundary, and returns the bytes copied. Unknown drop or index: 0.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT capacity);

// Releases the drop; its handle is invalid afterwards (releasing twice does nothing).
void DragFinish(HDROP drop);

// Posts a WM_DROPFILES message for hWnd holding these paths (what a drop on a form does).
void postDrop(HWND hWnd, std::vector<std::string> paths);

// Removes the queued messages of a form that is going away and releases their drops.
void discardDropsFor(HWND hWnd);

// Returns how many drops have been posted and not yet released (lets tests check DragFinish).
std::size_t liveDropCount();

}  // namespace platform
