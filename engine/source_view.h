// Random access to the source's bytes by 0-based offset, for tests that look past a header
// (colour masks, an RLE stream, the next image). Bytes past the source's end read as zero.
#pragma once

#include <cstddef>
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
    // The `size` bytes at `offset` where the view holds them in memory already, else null: a
    // reader of many small fields reads those in place, with no call to the system. Valid until
    // the view next reads the source or changes what it holds; a source that shrinks under a
    // mapping reads as zeros there, which a later read's check of the source reports.
    virtual const std::uint8_t* bytesInMemory(std::int64_t /*offset*/, std::size_t /*size*/) const {
        return nullptr;
    }
};

}  // namespace engine
