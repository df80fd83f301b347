// pictureDigest: the image is written into a sink that hashes what it is given. writeImage's
// transfers overlap by a byte; each byte is hashed once, in order.
#include "frontend/picture_digest.h"

#include <nettle/sha2.h>

#include <array>

#include "engine/image_bytes.h"
#include "engine/image_sink.h"

namespace frontend {
namespace {

// Thrown out of writeImage when the digest is given up.
struct DigestStopped {};

class DigestSink : public engine::ImageSink {
  public:
    explicit DigestSink(const std::atomic<bool>* stop = nullptr) : m_stop(stop) { sha256_init(&m_context); }

    void writeAt(platform::Position at, std::span<const std::uint8_t> bytes) override {
        if (m_stop != nullptr && m_stop->load(std::memory_order_relaxed)) throw DigestStopped{};
        const platform::Position end = at + static_cast<platform::Position>(bytes.size());
        if (end <= m_next) return;
        const auto skip = static_cast<std::size_t>(std::max<platform::Position>(m_next - at, 0));
        sha256_update(&m_context, bytes.size() - skip, bytes.data() + skip);
        m_next = end;
    }

    std::string hex() {
        std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
        sha256_digest(&m_context, digest.size(), digest.data());
        static constexpr char kHex[] = "0123456789abcdef";
        std::string out;
        for (const std::uint8_t b : digest) {
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
        return out;
    }

  private:
    const std::atomic<bool>* m_stop;
    sha256_ctx m_context{};
    platform::Position m_next = 1;
};

}  // namespace

std::string pictureDigest(platform::BinaryFile& source, const engine::FoundImage& image) {
    DigestSink sink;
    engine::writeImage(source, image, sink);
    return sink.hex();
}

std::optional<std::string> pictureDigest(platform::BinaryFile& source, const engine::FoundImage& image,
                                         const std::atomic<bool>& stop) {
    DigestSink sink(&stop);
    try {
        engine::writeImage(source, image, sink);
    } catch (const DigestStopped&) {
        return std::nullopt;
    }
    return sink.hex();
}

}  // namespace frontend
