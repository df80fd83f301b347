// A stand-alone image file read at any offset, so that a large picture's thumbnail reads only the parts
// it needs (the rows it samples, or the PNG stream piece by piece) instead of the whole file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace platform {

class ImageFileReader {
  public:
    virtual ~ImageFileReader() = default;
    // The file's length in bytes.
    virtual std::int64_t size() const = 0;
    // Fills `into` with the bytes from the 0-based `offset`; returns false when the file holds fewer.
    // May throw the reader's own error (a source that cannot be read), which reaches the caller.
    virtual bool readAt(std::int64_t offset, std::span<std::uint8_t> into) = 0;
};

// The reader over a file already in memory.
class MemoryImageFile final : public ImageFileReader {
  public:
    explicit MemoryImageFile(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::int64_t size() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    bool readAt(std::int64_t offset, std::span<std::uint8_t> into) override {
        if (offset < 0 || offset > size() || static_cast<std::int64_t>(into.size()) > size() - offset)
            return false;
        if (!into.empty()) std::memcpy(into.data(), m_bytes.data() + offset, into.size());
        return true;
    }

  private:
    std::span<const std::uint8_t> m_bytes;
};

}  // namespace platform
