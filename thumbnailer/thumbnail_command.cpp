// runThumbnailer: a program's icon by its resource table; for any other file the largest icon or
// cursor the validated search finds. Reads only INPUT and writes only OUTPUT.
#include "thumbnailer/thumbnail_command.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/exact_reads.h"
#include "engine/header_search.h"
#include "engine/image_bytes.h"
#include "engine/resources/program_icon.h"
#include "platform/binary_file.h"
#include "platform/file_error.h"
#include "platform/file_services.h"
#include "thumbnailer/icon_member.h"
#include "thumbnailer/scale_picture.h"

namespace thumbnailer {
namespace {

// Bounds the SIZE argument, and with it the memory for the output, as the longer side of the
// thumbnail is exactly SIZE.
constexpr int kLargestSize = 1024;

// Keeps the largest icon, cursor or icon file the search finds.
class LargestIcon : public engine::SearchHost {
  public:
    void setProgress(double /*percent*/) override {}
    void Yield() override {}
    // Compares by area, widened to 64 bits before multiplying, and by the height without its sign.
    // Only a strictly larger picture replaces the kept one, so the first of equal size stays.
    void imageFound(const engine::FoundImage& image) override {
        using engine::ImageKind;
        if (image.kind != ImageKind::Icon && image.kind != ImageKind::IconFile &&
            image.kind != ImageKind::CursorFile)
            return;
        const std::int64_t pixels = std::int64_t{image.width} * std::abs(image.height);
        if (!best || pixels > bestPixels) {
            best = image;
            bestPixels = pixels;
        }
    }
    // Stays empty when the search met no icon or cursor, which runThumbnailer reports as no icon.
    std::optional<engine::FoundImage> best;
    std::int64_t bestPixels = -1;
};

// Writes the pixels as they stand: tightly packed RGBA with no colour map. The path is libpng's to
// open, so a failure at any point of the writing comes back as false.
bool writePng(const RgbaPicture& picture, const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0, nullptr)) return true;
    std::remove(path.c_str());  // nothing half-written stays behind as a thumbnail
    return false;
}

}  // namespace

// Checks the arguments, finds an icon, reads its bytes, decodes the member nearest SIZE, scales
// and writes it. Each step that fails prints one line and returns its code, and OUTPUT is touched
// only by the last step.
int runThumbnailer(const std::vector<std::string>& args) {
    if (args.size() != 4 || args[0] != "-s") {
        std::fprintf(stderr, "usage: imsift-thumbnailer -s SIZE INPUT OUTPUT\n");
        return kUsageError;
    }
    // The end pointer tells the cases apart: no digits leave it at the start, and "48px" leaves it
    // at the p. A number too large for long comes back as its maximum and fails the range check.
    char* end = nullptr;
    const long size = std::strtol(args[1].c_str(), &end, 10);
    if (end == args[1].c_str() || *end != '\0' || size < 1 || size > kLargestSize) {
        std::fprintf(stderr, "imsift-thumbnailer: SIZE must be 1 to %d, not '%s'\n", kLargestSize,
                     args[1].c_str());
        return kUsageError;
    }
    const std::string& input = args[2];
    const std::string& output = args[3];
    try {
        const std::int64_t length = platform::fileLength(input);
        platform::BinaryFile file = platform::BinaryFile::openForReading(input);
        // Read on demand, exactly what the table and the chosen group need.
        const engine::ExactReads source(file, length);
        const engine::ResourceMap map = engine::readResourceMap(source);
        std::optional<engine::FoundImage> icon = engine::programIcon(source, map);
        // The search is the fallback for files whose resource table could not be read. A program
        // with a readable table but no icon is not searched; it ends as having no icon.
        if (!icon && map.status() != engine::ResourceMapStatus::Read) {
            LargestIcon host;
            engine::runSearch(file, length,
                              {engine::SearchMethod::InfoHeader, engine::Validation::On, std::nullopt}, host);
            icon = host.best;
        }
        if (!icon) {
            std::fprintf(stderr, "imsift-thumbnailer: %s: no icon\n", input.c_str());
            return kNoThumbnail;
        }
        // What was found so far only describes the icon. Its bytes are read from the file here, in
        // the form of an icon file with its directory, which is what decodeIconMember expects.
        const std::vector<std::uint8_t> bytes = engine::imageBytes(file, *icon);
        const std::optional<RgbaPicture> picture = decodeIconMember(bytes, static_cast<int>(size));
        if (!picture) {
            std::fprintf(stderr, "imsift-thumbnailer: %s: the icon cannot be decoded\n", input.c_str());
            return kNoThumbnail;
        }
        // The member decoded is seldom exactly SIZE, and may be smaller when the file has nothing
        // larger, so it is scaled up or down in every case.
        if (!writePng(scalePicture(*picture, static_cast<int>(size)), output)) {
            std::fprintf(stderr, "imsift-thumbnailer: cannot write %s\n", output.c_str());
            return kNoThumbnail;
        }
        return kThumbnailMade;
    } catch (const platform::FileError& error) {
        // The error carries its own path and reason. Other kinds of exception are not caught here.
        std::fprintf(stderr, "imsift-thumbnailer: %s: %s\n", error.path().c_str(), error.reason().c_str());
        return kNoThumbnail;
    }
}

}  // namespace thumbnailer
