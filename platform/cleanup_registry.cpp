// A fixed table of lock-free slots: a signal can arrive at any point, also in the middle of a
// registration, so a slot counts only once it is marked complete.
#include "platform/cleanup_registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// Removing: the handler has the slot, so no thread can free it and fill in another name while the
// handler reads this one.
enum SlotState : int { kFree = 0, kFilling = 1, kHeld = 2, kRemoving = 3 };

struct Slot {
    std::atomic<int> state{kFree};
    int folderFd = -1;
    CleanupKind kind = CleanupKind::File;
    char name[NAME_MAX + 1] = {};
};

// More than the files a run may be writing at once (kMostFilesBeingWritten), with room for the
// work folder, its marker and work file, and a copy or two.
constexpr std::size_t kSlots = kMostFilesBeingWritten + 64;
std::array<Slot, kSlots> g_slots;

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads slot states");

void removeKind(CleanupKind kind) noexcept {
    for (Slot& slot : g_slots) {
        if (slot.kind != kind) continue;
        int expected = kHeld;
        if (!slot.state.compare_exchange_strong(expected, kRemoving, std::memory_order_acq_rel)) continue;
        ::unlinkat(slot.folderFd, slot.name, kind == CleanupKind::Folder ? AT_REMOVEDIR : 0);
        // Held again: a handler that runs once more (at exit after a caught ending) finds it.
        slot.state.store(kHeld, std::memory_order_release);
    }
}

}  // namespace

CleanupHold::CleanupHold(int folderFd, std::string_view name, CleanupKind kind) {
    if (folderFd < 0 || name.empty() || name.size() > NAME_MAX) return;
    for (std::size_t i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel))
            continue;
        Slot& slot = g_slots[i];
        slot.folderFd = folderFd;
        slot.kind = kind;
        std::memcpy(slot.name, name.data(), name.size());
        slot.name[name.size()] = '\0';
        slot.state.store(kHeld, std::memory_order_release);
        m_slot = static_cast<int>(i);
        return;
    }
}

CleanupHold::CleanupHold(CleanupHold&& other) noexcept : m_slot(std::exchange(other.m_slot, -1)) {}

CleanupHold& CleanupHold::operator=(CleanupHold&& other) noexcept {
    if (this != &other) {
        release();
        m_slot = std::exchange(other.m_slot, -1);
    }
    return *this;
}

CleanupHold::~CleanupHold() { release(); }

void CleanupHold::release() noexcept {
    if (m_slot < 0) return;
    std::atomic<int>& state = g_slots[static_cast<std::size_t>(m_slot)].state;
    // While the handler removes the entry in another thread, wait: the slot is not ours to reuse yet.
    for (int expected = kHeld; !state.compare_exchange_weak(expected, kFree, std::memory_order_acq_rel);
         expected = kHeld) {
    }
    m_slot = -1;
}

void removeHeldEntries() noexcept {
    removeKind(CleanupKind::File);
    removeKind(CleanupKind::Folder);
}

}  // namespace platform
