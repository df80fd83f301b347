// The files and folders that must not outlive the program, each held as a folder descriptor and
// a name, so that a signal handler can remove them with unlinkat() alone: no path, no memory.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

enum class CleanupKind { File, Folder };

// The most short-named files a run writes at once; the table holds all of them and more.
inline constexpr std::size_t kMostFilesBeingWritten = 512;

// A held entry; removal forgets it. Slot -1 means nothing is held.
class CleanupHold {
  public:
    CleanupHold() = default;
    // Holds `name` inside the open folder `folderFd` for removal at any ending. When the fixed
    // table is full or the name too long, nothing is held (the entry is then removed only by
    // its owner).
    CleanupHold(int folderFd, std::string_view name, CleanupKind kind);
    CleanupHold(CleanupHold&& other) noexcept;
    CleanupHold& operator=(CleanupHold&& other) noexcept;
    CleanupHold(const CleanupHold&) = delete;
    CleanupHold& operator=(const CleanupHold&) = delete;
    // Forgets the entry; it stays on disk (its owner renamed or removed it).
    ~CleanupHold();

    void release() noexcept;
    bool held() const { return m_slot >= 0; }

  private:
    int m_slot = -1;
};

// Removes every held entry, files before folders. Async-signal-safe: only unlinkat() on held
// descriptors and names in fixed storage.
void removeHeldEntries() noexcept;

}  // namespace platform
