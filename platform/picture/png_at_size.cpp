// readPngAtSize over libpng's row interface. libpng reports errors by longjmp, so the function that sets
// the jump point keeps only plain locals, and the reader's own exception is carried past libpng and
// rethrown once libpng is done with.
#include "platform/picture/png_at_size.h"

#include <png.h>

#include <csetjmp>
#include <exception>
#include <vector>

#include "platform/picture/area_average.h"

namespace platform {
namespace {

// Wider or higher than this is refused before a row is read, so a row buffer stays small.
constexpr png_uint_32 kLargestSide = 1u << 16;
// The last of Adam7's seven passes holds every odd row whole: the rows an interlaced picture is
// reduced from, since putting the passes together would need the whole picture in memory.
constexpr int kLastAdam7Pass = 6;

struct Stream {
    ImageFileReader* file;
    std::int64_t at = 0;
    std::exception_ptr failure;
};

void readFromStream(png_structp png, png_bytep data, png_size_t length) {
    auto* stream = static_cast<Stream*>(png_get_io_ptr(png));
    bool read = false;
    try {
        read = stream->file->readAt(stream->at, {data, length});
        stream->at += static_cast<std::int64_t>(length);
    } catch (...) {
        stream->failure = std::current_exception();
    }
    if (!read) png_error(png, "the stream ends early");
}

void ignoreWarning(png_structp, png_const_charp) {}

void failHere(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Reads every row, handing the ones it reduces from to `average`; false when libpng failed or `cancel`
// was raised. Only plain locals here: a longjmp out of libpng skips this frame's destructors.
bool readRows(png_structp png, png_infop info, std::uint8_t* row, AreaAverage* average,
              const std::atomic<bool>* cancel) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    // Every colour type to 8-bit RGBA: palette and grey expanded, tRNS made alpha, opaque ones filled.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const int passes = interlaced ? 7 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const png_uint_32 rows = interlaced ? PNG_PASS_ROWS(height, pass) : height;
        if (interlaced && PNG_PASS_COLS(width, pass) == 0) continue;
        for (png_uint_32 k = 0; k < rows; ++k) {
            if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return false;
            png_read_row(png, row, nullptr);
            if (!interlaced) {
                average->addRow(static_cast<int>(k), {row, std::size_t{width} * 4});
            } else if (pass == kLastAdam7Pass) {
                average->addRow(static_cast<int>(PNG_ROW_FROM_PASS_ROW(k, pass)),
                                {row, std::size_t{width} * 4});
            }
        }
    }
    return true;
}

// The picture's size from IHDR, which sits at a fixed place right after the signature.
QSize pngSize(ImageFileReader& file) {
    std::uint8_t head[24] = {};
    if (!file.readAt(0, head)) return {};
    if (png_sig_cmp(head, 0, 8) != 0) return {};
    const auto big = [&](int at) {
        return (png_uint_32{head[at]} << 24) | (png_uint_32{head[at + 1]} << 16) |
               (png_uint_32{head[at + 2]} << 8) | png_uint_32{head[at + 3]};
    };
    const png_uint_32 width = big(16);
    const png_uint_32 height = big(20);
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) return {};
    return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

QImage readPngAtSize(ImageFileReader& file, QSize target, const std::atomic<bool>* cancel) {
    const QSize size = pngSize(file);
    if (!size.isValid() || target.isEmpty() || target.width() > size.width() ||
        target.height() > size.height())
        return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failHere, ignoreWarning);
    if (png == nullptr) return {};
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return {};
    }
    png_set_user_limits(png, kLargestSide, kLargestSide);
    Stream stream{&file, 0, {}};
    png_set_read_fn(png, &stream, readFromStream);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(size.width()) * 4);
    AreaAverage average(size, target);
    const bool read = readRows(png, info, row.data(), &average, cancel);
    png_destroy_read_struct(&png, &info, nullptr);
    if (stream.failure) std::rethrow_exception(stream.failure);
    if (!read || !average.hasRows()) return {};
    return average.result();
}

}  // namespace platform
