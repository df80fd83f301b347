// writeImage: the made bytes, then the source's bytes through one buffer of at most a piece.
#include "engine/image_bytes.h"

#include <algorithm>

namespace engine {
namespace {

// Large enough that the system calls are few; no larger than the image, so a small one costs little.
constexpr std::int64_t kPiece = std::int64_t{1} << 20;

}  // namespace

void readImagePiece(platform::BinaryFile& source, platform::Position from, std::span<std::uint8_t> piece) {
    if (source.readDirect(from, piece) != piece.size())
        throw platform::FileError(platform::FileOp::Changed, source.path(), platform::kChangedWhileReading);
}

void writeImage(platform::BinaryFile& source, const FoundImage& image, ImageSink& target) {
    if (image.unwritable != nullptr)
        throw platform::FileError(platform::FileOp::Write, target.shownPath(), image.unwritable);
    Position out = 1;
    if (!image.made.empty()) {
        target.writeAt(out, image.made);
        out += static_cast<Position>(image.made.size());
    }
    copySourceRun(source, {image.sourceStart, image.sourceBytes}, target, out);
    out += image.sourceBytes;
    for (const SourcePiece& run : image.morePieces) {
        copySourceRun(source, run, target, out);
        out += run.bytes;
    }
}

void copySourceRun(platform::BinaryFile& source, const SourcePiece& run, ImageSink& target,
                   platform::Position at) {
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::clamp<std::int64_t>(run.bytes, 0, kPiece)));
    for (std::int64_t done = 0; done < run.bytes;) {
        const auto piece = std::span(buffer).first(
            static_cast<std::size_t>(std::min<std::int64_t>(run.bytes - done, kPiece)));
        readImagePiece(source, run.start + done, piece);
        target.writeAt(at + done, piece);
        done += static_cast<std::int64_t>(piece.size());
    }
}

std::vector<std::uint8_t> imageBytes(platform::BinaryFile& source, const FoundImage& image) {
    MemorySink sink;
    writeImage(source, image, sink);
    return sink.take();
}

}  // namespace engine
