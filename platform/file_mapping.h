// A read-only mapping of part of a regular file, so that a scan reads the page cache in place
// instead of copying it out. Pages behind the scan are dropped as it goes, so that neither the
// process's memory nor the final unmapping grows with the file. A file that shrinks while
// mapped does not end the process: a read past its new end finds zeros, and the mapping says it
// faulted, for the reader to report the file as changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class FileMapping {
  public:
    // Maps bytes [offset, offset + length) of the open file `fd` (offset rounded down to a page
    // by the mapping, not by the caller). Nothing when it would not pay or cannot be made: not a
    // regular file with a name (a copy of a stream is read as before), or the system refuses.
    static std::unique_ptr<FileMapping> map(int fd, std::int64_t offset, std::int64_t length);

    ~FileMapping();
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // The byte at file offset `offset`, which must lie in the mapped range.
    const std::uint8_t* at(std::int64_t offset) const { return m_base + (offset - m_offset); }
    std::int64_t begin() const { return m_offset; }
    std::int64_t end() const { return m_offset + static_cast<std::int64_t>(m_size); }

    // Lets the pages wholly before file offset `offset` go from this process (they stay in the
    // page cache); a later read of them maps them again.
    void dropBefore(std::int64_t offset);

    // Whether a read of the mapping met the end of a file that had shrunk.
    bool faulted() const;

  private:
    FileMapping(std::uint8_t* base, std::size_t size, std::int64_t offset, int slot);
    std::uint8_t* m_base;
    std::size_t m_size;
    std::int64_t m_offset;  // file offset of m_base
    std::int64_t m_dropped;
    int m_slot;
};

}  // namespace platform
