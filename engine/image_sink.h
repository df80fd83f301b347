// Where an image's bytes go when it is written out: a file (the work file, a saved file, a file
// of --out) or memory (a thumbnail). Positions start at 1, as in the files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/binary_file.h"

namespace engine {

class ImageSink {
  public:
    virtual ~ImageSink() = default;
    // Writes `bytes` from 1-based position `at`. Throws platform::FileError.
    virtual void writeAt(platform::Position at, std::span<const std::uint8_t> bytes) = 0;
    // The path an error names for it; none for memory.
    virtual std::string shownPath() const { return {}; }
};

// A sink writing into an open file.
class FileSink : public ImageSink {
  public:
    explicit FileSink(platform::BinaryFile& file) : m_file(file) {}
    void writeAt(platform::Position at, std::span<const std::uint8_t> bytes) override {
        m_file.writeAt(at, bytes);
    }
    std::string shownPath() const override { return m_file.path(); }

  private:
    platform::BinaryFile& m_file;
};

// A sink collecting the bytes in memory.
class MemorySink : public ImageSink {
  public:
    void writeAt(platform::Position at, std::span<const std::uint8_t> bytes) override;
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

  private:
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace engine
