// A read-only view of a regular file through a mapping, so that a scan reads the page cache in
// place instead of copying it out. Folios start on a boundary of the largest folio the system
// maps whole (2 MiB), so that a folio is mapped in one fault. Seen a window at a time, moving on
// replaces the window, so that the process holds about one folio of the file whatever its size,
// and nothing is left to unmap at the end. Or a long stretch of the file is mapped at once and
// the folios behind the views are dropped, for views that keep to one folio at a time: threads
// that read beside each other do not wait for each other's windows to be replaced.
// A file that shrinks while mapped does not end the process: a read past its new end finds zeros,
// and the mapping says it faulted, for the reader to report the file as changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class FileMapping {
  public:
    // A window that moves with the views, each one replacing the last (for a reader alone in the
    // process: replacing takes its address space for itself); or a stretch of the file mapped at
    // once and the folios behind each view dropped, for views that keep to one folio at a time
    // (see oneFolioFrom), so that a reader holds one folio at a time.
    enum class Form { MovingWindow, DroppedBehind };

    // Whether a mapping dropped behind is kept for its thread's next search when let go: a
    // thread's next part of a source mostly lies in the same stretch, and the mapping is then
    // neither unmapped nor made again (either makes every thread's processor drop its cached
    // addresses). It holds its last folio until then.
    enum class Reuse { No, ByTheThreadsNextPart };

    // Lets a mapping go, or keeps it (see Reuse).
    struct Keep {
        void operator()(FileMapping* mapping) const;
    };
    using Held = std::unique_ptr<FileMapping, Keep>;

    // Room to view the open file `fd` of `length` bytes, `viewBytes` at most at a time: the
    // thread's kept mapping when it maps the same file. Nothing when it would not pay or cannot be
    // made: not a regular file with a name (a copy of a stream is read as before), or the system
    // refuses.
    static Held map(int fd, std::int64_t length, std::size_t viewBytes, Form form = Form::MovingWindow,
                    Reuse reuse = Reuse::No);
    // Lets the thread's kept mapping go, for a search that will not take it on.
    static void letKeptGo();

    ~FileMapping();
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // The bytes [offset, offset + size) of the file (size at most viewBytes, offset + size at most
    // the length), or nullptr when the system refuses to map them (the caller reads them instead).
    // A view beyond the current window maps the next one, letting the previous one go; dropped
    // behind, the folios before the view's go.
    const std::uint8_t* view(std::int64_t offset, std::size_t size);

    // The bytes from `offset` that a view can hold while holding one folio: up to the next folio's
    // edge when dropped behind, any number through a moving window.
    std::int64_t oneFolioFrom(std::int64_t offset) const;

    // Lets the current window go; a later view maps one again.
    void release();

    // Whether a read of the mapping met the end of a file that had shrunk.
    bool faulted() const;

  private:
    FileMapping(int fd, std::int64_t length, std::uint8_t* reserved, std::size_t reservedSize,
                std::size_t viewBytes, int slot, Form form);
    const std::uint8_t* windowView(std::int64_t offset, std::size_t size);
    const std::uint8_t* stretchView(std::int64_t offset, std::size_t size);
    // Maps file bytes [from, to) of the current window in place; on failure lets the window go.
    bool mapPart(std::int64_t from, std::int64_t to);
    // Dropped behind: maps a stretch of the file from the folio at `folio` on, or lets it go.
    bool mapStretch(std::int64_t folio);
    void unmapStretch();
    int m_fd;
    std::int64_t m_length;
    std::uint8_t* m_reserved;  // address space for one window, with room to align its folios
    std::size_t m_reservedSize;
    std::uint8_t* m_folioAt;     // where the window's folio lies, on a folio boundary
    std::int64_t m_viewBytes;    // the longest view
    std::int64_t m_folio = -1;   // file offset of the window's folio; -1 while nothing is mapped
    std::int64_t m_to = 0;       // file bytes [m_folio, m_to) are mapped
    std::int64_t m_dropped = 0;  // dropped behind: the folios before it are let go
    bool m_givenUp = false;      // the room could not be had back: views read instead
    int m_slot;
    Form m_form;
    Reuse m_reuse = Reuse::No;
    std::uint64_t m_device = 0;  // the file's, to tell it when the mapping is kept
    std::uint64_t m_inode = 0;
};

}  // namespace platform
