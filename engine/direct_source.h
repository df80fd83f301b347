// The source read straight from its file, one system call a read: for the few small reads made
// before the scan's chunks start (a program's resource table), which through the file's
// read-ahead window would each fill a megabyte.
#pragma once

#include <cstdint>
#include <span>

#include "engine/source_view.h"
#include "platform/binary_file.h"

namespace engine {

class DirectSource : public SourceView {
  public:
    // `file` as a source of `length` bytes, the length taken when it was chosen.
    DirectSource(platform::BinaryFile& file, std::int64_t length) : m_file(file), m_length(length) {}

    std::int64_t length() const override { return m_length; }
    // Bytes past the length read as zero; a file that holds fewer bytes than its length has
    // changed: throws platform::FileError with FileOp::Changed.
    void read(std::int64_t offset, std::span<std::uint8_t> out) const override;

  private:
    platform::BinaryFile& m_file;
    std::int64_t m_length;
};

}  // namespace engine
