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

enum SlotState : int { kFree = 0, kFilling = 1, kHeld = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    int folderFd = -1;
    CleanupKind kind = CleanupKind::File;
    char name[NAME_MAX + 1] = {};
};

// Enough for the work folder, its work file and the temporary files of a few threads' copies.
constexpr std::size_t kSlots = 64;
std::array<Slot, kSlots> g_slots;

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads slot states");

void removeKind(CleanupKind kind) noexcept {
    for (Slot& slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) != kHeld || slot.kind != kind) continue;
        ::unlinkat(slot.folderFd, slot.name, kind == CleanupKind::Folder ? AT_REMOVEDIR : 0);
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
    g_slots[static_cast<std::size_t>(m_slot)].state.store(kFree, std::memory_order_release);
    m_slot = -1;
}

void removeHeldEntries() noexcept {
    removeKind(CleanupKind::File);
    removeKind(CleanupKind::Folder);
}

}  // namespace platform
