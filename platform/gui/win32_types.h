// The handful of Win32-style types and constants the windows' code uses with this layer's calls
// (drop queue, help engine). They are this layer's own definitions; text passed as char* is UTF-8.
#pragma once

#include <cstdint>

namespace platform {

// Opaque handle of a form; 0 (nullptr) means "no window" or, for PeekMessageA, "any window".
using HWND = struct HwndTag*;
// Opaque handle of one drop of files, carried in WM_DROPFILES's wParam.
using HDROP = struct HdropTag*;

using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using ULONG_PTR = std::uintptr_t;

struct POINT {
    long x = 0;
    long y = 0;
};

// One message of the layer's own queue.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

inline constexpr UINT WM_DROPFILES = 0x233;
inline constexpr UINT PM_NOREMOVE = 0;
inline constexpr UINT PM_REMOVE = 1;
inline constexpr UINT PM_NOYIELD = 2;

inline constexpr UINT HELP_QUIT = 2;
inline constexpr UINT HELP_CONTENTS = 3;
inline constexpr UINT HELP_HELPONHELP = 4;

// The drop handle a WM_DROPFILES message carries.
inline HDROP dropHandleOf(const MSG& msg) { return reinterpret_cast<HDROP>(msg.wParam); }

}  // namespace platform
