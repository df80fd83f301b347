// A file read exactly where asked, with no read-ahead window around each read: for readers of a
// few scattered pieces of a file (a program's resource table, its icons), which gather their
// small reads into blocks of their own. Bytes that another view of the file already holds in
// memory (the scan's chunk or mapping) are copied from it instead.
#pragma once

#include <cstdint>
#include <span>

#include "engine/source_view.h"
#include "platform/binary_file.h"

namespace engine {

class ExactReads : public SourceView {
  public:
    // Reads `file` as a source of `length` bytes; `held`, when given, is a view of the same bytes.
    ExactReads(platform::BinaryFile& file, std::int64_t length, const SourceView* held = nullptr)
        : m_file(file), m_length(length), m_held(held) {}

    std::int64_t length() const override { return m_length; }
    // Bytes past the length read as zero; a file that gives fewer bytes before it has changed:
    // throws platform::FileError with FileOp::Changed.
    void read(std::int64_t offset, std::span<std::uint8_t> out) const override;
    const std::uint8_t* bytesInMemory(std::int64_t offset, std::size_t size) const override {
        return m_held != nullptr ? m_held->bytesInMemory(offset, size) : nullptr;
    }

  private:
    platform::BinaryFile& m_file;
    std::int64_t m_length;
    const SourceView* m_held;
};

}  // namespace engine
