// FileMapping over mmap: a window of the file mapped with MAP_FIXED into address space reserved
// once, or a stretch of the file mapped once with the folios behind dropped by MADV_DONTNEED,
// which unlike a new mapping leaves the address space to the other threads. A read past the end
// of a file that shrank raises SIGBUS on the reading thread; the handler puts a page of zeros
// where the fault was, marks the mapping and lets the read go on, so that the reader can tell the
// change like a short read. The mappings live in a fixed table of lock-free slots, the only thing
// the handler looks at.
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
// The largest folio the page cache maps whole (one page-table entry for 2 MiB on x86-64). A
// window starting on its boundary maps the folio in one fault; a window of a whole file would
// keep the two folios a view crosses, 4 MiB, where replacing the window keeps one.
constexpr std::int64_t kFolio = std::int64_t{2} << 20;
// What a window holds past its folio before it has to grow: a view's lookahead.
constexpr std::int64_t kTail = std::int64_t{64} << 10;
// Dropped behind, the stretch of the file mapped at once: a few mappings a gibibyte, and little
// address space for each thread however large the file.
constexpr std::int64_t kStretch = std::int64_t{256} << 20;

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

std::uint8_t* folioAligned(std::uint8_t* at) {
    return reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(at) + kFolio - 1) &
                                           ~static_cast<std::uintptr_t>(kFolio - 1));
}

// The thread's mapping kept from its last search (see FileMapping::Keep).
thread_local std::unique_ptr<FileMapping> t_kept;

int takeSlot() {
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (g_slots[i].taken.compare_exchange_strong(expected, true)) return i;
    }
    return -1;
}

}  // namespace

FileMapping::Held FileMapping::map(int fd, std::int64_t length, std::size_t viewBytes, Form form,
                                   Reuse reuse) {
    struct stat st {};
    // A copy of a stream has no name (and may live in memory): it is read as before.
    if (length <= 0 || viewBytes == 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink == 0)
        return nullptr;
    if (!handlerInstalled()) return nullptr;
    // The thread's kept mapping, if it maps the same file, as long as when it was mapped and
    // still whole; else it goes.
    if (std::unique_ptr<FileMapping> kept = std::move(t_kept);
        kept && form == Form::DroppedBehind && kept->m_device == st.st_dev && kept->m_inode == st.st_ino &&
        kept->m_length == length && !kept->faulted()) {
        kept->m_fd = fd;
        kept->m_viewBytes = static_cast<std::int64_t>(viewBytes);
        kept->m_reuse = reuse;
        return Held(kept.release());
    }
    const int slot = takeSlot();
    if (slot < 0) return nullptr;
    g_slots[slot].faulted.store(false, std::memory_order_relaxed);
    // Dropped behind, the room is made at the first view, for a stretch of the file from it.
    if (form == Form::DroppedBehind) {
        Held mapping(new FileMapping(fd, length, nullptr, 0, viewBytes, slot, form));
        mapping->m_reuse = reuse;
        mapping->m_device = st.st_dev;
        mapping->m_inode = st.st_ino;
        return mapping;
    }
    // Room for the folios of the longest view and a tail past them, and for aligning the first.
    const auto folios = (static_cast<std::int64_t>(viewBytes) + kFolio - 1) / kFolio * kFolio;
    const auto reservedSize = static_cast<std::size_t>(kFolio + kFolio + folios + kTail);
    void* reserved =
        ::mmap(nullptr, reservedSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED) {
        g_slots[slot].taken.store(false);
        return nullptr;
    }
    Slot& s = g_slots[slot];
    s.end.store(reinterpret_cast<std::uintptr_t>(reserved) + reservedSize, std::memory_order_relaxed);
    s.begin.store(reinterpret_cast<std::uintptr_t>(reserved), std::memory_order_release);
    return Held(new FileMapping(fd, length, static_cast<std::uint8_t*>(reserved), reservedSize, viewBytes,
                                slot, form));
}

void FileMapping::letKeptGo() { t_kept.reset(); }

void FileMapping::Keep::operator()(FileMapping* mapping) const {
    // Its folios stay mapped until the next search's first view drops them, before it reads.
    if (mapping->m_reuse == Reuse::ByTheThreadsNextPart && mapping->m_folio >= 0 && !mapping->m_givenUp &&
        !mapping->faulted()) {
        mapping->m_fd = -1;  // closed with its search
        delete t_kept.release();
        t_kept.reset(mapping);
        return;
    }
    delete mapping;
}

FileMapping::FileMapping(int fd, std::int64_t length, std::uint8_t* reserved, std::size_t reservedSize,
                         std::size_t viewBytes, int slot, Form form)
    : m_fd(fd),
      m_length(length),
      m_reserved(reserved),
      m_reservedSize(reservedSize),
      m_folioAt(folioAligned(reserved)),
      m_viewBytes(static_cast<std::int64_t>(viewBytes)),
      m_slot(slot),
      m_form(form) {}

FileMapping::~FileMapping() {
    Slot& s = g_slots[m_slot];
    s.begin.store(0, std::memory_order_relaxed);
    s.end.store(0, std::memory_order_relaxed);
    if (m_reservedSize > 0) ::munmap(m_reserved, m_reservedSize);
    s.taken.store(false, std::memory_order_release);
}

const std::uint8_t* FileMapping::view(std::int64_t offset, std::size_t size) {
    const auto bytes = static_cast<std::int64_t>(size);
    if (offset < 0 || bytes > m_viewBytes || offset + bytes > m_length || m_givenUp) return nullptr;
    return m_form == Form::MovingWindow ? windowView(offset, size) : stretchView(offset, size);
}

std::int64_t FileMapping::oneFolioFrom(std::int64_t offset) const {
    if (m_form == Form::MovingWindow) return m_viewBytes;
    return (offset / kFolio + 1) * kFolio - offset;
}

const std::uint8_t* FileMapping::stretchView(std::int64_t offset, std::size_t size) {
    const std::int64_t folio = offset / kFolio * kFolio;
    if ((m_folio < 0 || offset < m_folio || offset + static_cast<std::int64_t>(size) > m_to) &&
        !mapStretch(folio))
        return nullptr;
    if (folio > m_dropped) {
        // Whole folios only: what is left of one would be mapped again page by page.
        ::madvise(m_folioAt + (m_dropped - m_folio), static_cast<std::size_t>(folio - m_dropped),
                  MADV_DONTNEED);
        m_dropped = folio;
    } else if (folio < m_dropped) {
        // A view back: its folios are mapped again, and go once the views pass them again.
        m_dropped = folio;
    }
    return m_folioAt + (offset - m_folio);
}

bool FileMapping::mapStretch(std::int64_t folio) {
    unmapStretch();
    const std::int64_t to = std::min(m_length, folio + kStretch);
    const auto bytes = static_cast<std::size_t>(to - folio);
    // Room for the stretch, and for aligning its first folio.
    const std::size_t size = bytes + static_cast<std::size_t>(kFolio);
    void* room = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    std::uint8_t* at = folioAligned(static_cast<std::uint8_t*>(room));
    if (room == MAP_FAILED ||
        ::mmap(at, bytes, PROT_READ, MAP_SHARED | MAP_FIXED, m_fd, static_cast<off_t>(folio)) == MAP_FAILED) {
        if (room != MAP_FAILED) ::munmap(room, size);
        // The rest of the source is read instead.
        m_givenUp = true;
        return false;
    }
    m_reserved = static_cast<std::uint8_t*>(room);
    m_reservedSize = size;
    m_folioAt = at;
    m_folio = folio;
    m_to = to;
    m_dropped = folio;
    Slot& s = g_slots[m_slot];
    s.end.store(reinterpret_cast<std::uintptr_t>(room) + size, std::memory_order_relaxed);
    s.begin.store(reinterpret_cast<std::uintptr_t>(room), std::memory_order_release);
    return true;
}

const std::uint8_t* FileMapping::windowView(std::int64_t offset, std::size_t size) {
    const auto bytes = static_cast<std::int64_t>(size);
    const std::int64_t folio = offset / kFolio * kFolio;
    const std::int64_t end = offset + bytes;
    if (folio == m_folio && end <= m_to) return m_folioAt + (offset - folio);
    // The window is the folios the view lies in, each mapped whole in one fault, and a short
    // tail for a lookahead that ends just past them, mapped page by page: a page mapped singly
    // costs about what the copy of it would, and a fault maps a folio's pages up to the
    // mapping's end, so the window reaches no further.
    const std::int64_t folios = std::max(kFolio, (end - kTail - folio + kFolio - 1) / kFolio * kFolio);
    const std::int64_t to = folio + folios + kTail;
    // A grown window maps from its old tail on (the tail, mapped page by page, would keep the
    // next folio from being mapped whole); another window replaces the old one's pages in the
    // same call. Past the new one's end an old window keeps at most its own tail, mapped over by
    // a later window, and the folio the new tail cuts, which the cut unmaps.
    const std::int64_t from = folio == m_folio ? m_to - kTail : folio;
    m_folio = folio;
    m_to = to;
    if (!mapPart(from, to)) return nullptr;
    return m_folioAt + (offset - folio);
}

bool FileMapping::mapPart(std::int64_t from, std::int64_t to) {
    if (::mmap(m_folioAt + (from - m_folio), static_cast<std::size_t>(to - from), PROT_READ,
               MAP_SHARED | MAP_FIXED, m_fd, static_cast<off_t>(from)) != MAP_FAILED)
        return true;
    release();
    return false;
}

void FileMapping::unmapStretch() {
    Slot& s = g_slots[m_slot];
    s.begin.store(0, std::memory_order_relaxed);
    s.end.store(0, std::memory_order_relaxed);
    if (m_reservedSize > 0) ::munmap(m_reserved, m_reservedSize);
    m_reservedSize = 0;
    m_folio = -1;
}

void FileMapping::release() {
    if (m_folio < 0) return;
    if (m_form == Form::DroppedBehind) return unmapStretch();
    m_folio = -1;
    // Back to reserved address space, all of it, so that no failed call leaves a hole another
    // mapping could take: the window's pages go from the process (not from the cache).
    if (::mmap(m_reserved, m_reservedSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE,
               -1, 0) != MAP_FAILED)
        return;
    // The room cannot be had back: it is given up, and the rest of the source is read instead.
    Slot& s = g_slots[m_slot];
    s.begin.store(0, std::memory_order_relaxed);
    s.end.store(0, std::memory_order_relaxed);
    ::munmap(m_reserved, m_reservedSize);
    m_reservedSize = 0;
    m_givenUp = true;
}

bool FileMapping::faulted() const { return g_slots[m_slot].faulted.load(std::memory_order_relaxed); }

}  // namespace platform
