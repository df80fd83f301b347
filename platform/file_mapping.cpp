// FileMapping over mmap and madvise. A read past the end of a file that shrank raises SIGBUS on
// the reading thread; the handler puts a page of zeros where the fault was, marks the mapping and
// lets the read go on, so that the reader can tell the change like a short read. The mappings
// live in a fixed table of lock-free slots, the only thing the handler looks at.
#include "platform/file_mapping.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace platform {
namespace {

// Mappings open at once: one for each search running; past that, files are read as before.
constexpr int kSlots = 256;

struct Slot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> faulted{false};
    std::atomic<bool> taken{false};
};

Slot g_slots[kSlots];
std::uintptr_t g_pageSize = 4096;
struct sigaction g_previous {};

void onBusError(int signal, siginfo_t* info, void* /*context*/) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (info->si_code > 0) {
        for (Slot& slot : g_slots) {
            const std::uintptr_t begin = slot.begin.load(std::memory_order_relaxed);
            if (begin == 0 || address < begin || address >= slot.end.load(std::memory_order_relaxed))
                continue;
            void* page = reinterpret_cast<void*>(address & ~(g_pageSize - 1));
            if (::mmap(page, g_pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
                MAP_FAILED) {
                slot.faulted.store(true, std::memory_order_relaxed);
                return;
            }
            break;
        }
    }
    // Not a mapping of ours: the signal does what it would have done without this handler.
    ::sigaction(signal, &g_previous, nullptr);
    ::raise(signal);
}

bool handlerInstalled() {
    static const bool installed = [] {
        g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        ::sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &g_previous) == 0;
    }();
    return installed;
}

int takeSlot() {
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (g_slots[i].taken.compare_exchange_strong(expected, true)) return i;
    }
    return -1;
}

}  // namespace

std::unique_ptr<FileMapping> FileMapping::map(int fd, std::int64_t offset, std::int64_t length) {
    struct stat st {};
    // A copy of a stream has no name (and may live in memory): it is read as before.
    if (length <= 0 || offset < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink == 0)
        return nullptr;
    if (!handlerInstalled()) return nullptr;
    const auto page = static_cast<std::int64_t>(g_pageSize);
    const std::int64_t start = offset / page * page;
    const auto size = static_cast<std::size_t>(offset + length - start);
    const int slot = takeSlot();
    if (slot < 0) return nullptr;
    void* base = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(start));
    if (base == MAP_FAILED) {
        g_slots[slot].taken.store(false);
        return nullptr;
    }
    Slot& s = g_slots[slot];
    s.faulted.store(false, std::memory_order_relaxed);
    s.end.store(reinterpret_cast<std::uintptr_t>(base) + size, std::memory_order_relaxed);
    s.begin.store(reinterpret_cast<std::uintptr_t>(base), std::memory_order_release);
    return std::unique_ptr<FileMapping>(new FileMapping(static_cast<std::uint8_t*>(base), size, start, slot));
}

FileMapping::FileMapping(std::uint8_t* base, std::size_t size, std::int64_t offset, int slot)
    : m_base(base), m_size(size), m_offset(offset), m_dropped(offset), m_slot(slot) {}

FileMapping::~FileMapping() {
    Slot& s = g_slots[m_slot];
    s.begin.store(0, std::memory_order_relaxed);
    s.end.store(0, std::memory_order_relaxed);
    ::munmap(m_base, m_size);
    s.taken.store(false, std::memory_order_release);
}

void FileMapping::dropBefore(std::int64_t offset) {
    const auto page = static_cast<std::int64_t>(g_pageSize);
    const std::int64_t until = std::min(offset, end()) / page * page;
    if (until <= m_dropped) return;
    ::madvise(m_base + (m_dropped - m_offset), static_cast<std::size_t>(until - m_dropped), MADV_DONTNEED);
    m_dropped = until;
}

bool FileMapping::faulted() const { return g_slots[m_slot].faulted.load(std::memory_order_relaxed); }

}  // namespace platform
