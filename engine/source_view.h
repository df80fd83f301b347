// Random access to the source's bytes by 0-based offset, for tests that look past a header
// (colour masks, an RLE stream, the next image). Bytes past the source's end read as zero.
#pragma once

#include <cstdint>
#include <span>

namespace engine {

class SourceView {
  public:
    virtual ~SourceView() = default;

    // The source's length in bytes.
    virtual std::int64_t length() const = 0;
    // Fills `out` with the bytes from 0-based `offset`; bytes past the end read as zero.
    // Throws platform::FileError when the source cannot be read.
    virtual void read(std::int64_t offset, std::span<std::uint8_t> out) const = 0;
};

}  // namespace engine
