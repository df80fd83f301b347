// imsift-thumbnailer: the program's own icon (the first group in Windows' order) at the member
// nearest the size asked, scaled with its transparency; the largest icon of a file with no
// resource table; status 1 and nothing written when there is none or OUTPUT cannot be written.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "samples/pe_maker.h"
#include "tests/support/png_builder.h"
#include "tests/support/temp_folder.h"
#include "thumbnailer/icon_member.h"
#include "thumbnailer/thumbnail_command.h"

namespace thumbnailer {
namespace {

using samples::Bytes;
using testsupport::TempFolder;

RgbaPicture readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    RgbaPicture out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr);
    return out;
}

// Three sizes of one icon; a second group, later in Windows' order, that must not be taken.
struct Program {
    Bytes icon = samples::iconFile({samples::makeIconDib(16, 16, 4), samples::makeIconDib(32, 32, 32),
                                    samples::makeIconDib(32, 32, 8), testsupport::pngFile({48, 48, 8, 6})});
    Bytes other = samples::iconFile({samples::makeIconDib(64, 64, 32)});
    samples::MadePe pe;
    Program() {
        std::vector<samples::MadeResource> r = samples::iconResources(other, {7, {}}, 1);
        for (auto& m : samples::iconResources(icon, {0, u"APP"}, 10)) r.push_back(std::move(m));
        pe = samples::makePe(samples::PeFormat::Pe32Plus, r);
    }
};

TEST(Thumbnailer, TakesTheProgramsIconAtTheMemberNearestTheSize) {
    const Program p;
    TempFolder dir;
    const std::string input = dir.write("app.exe", p.pe.bytes);
    const std::string output = (dir.path() / "thumb.png").string();
    const struct {
        int size;
        int memberSide;  // the member the thumbnail must be made from
    } cases[] = {{16, 16}, {20, 32}, {32, 32}, {40, 48}, {128, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(runThumbnailer({"-s", std::to_string(c.size), input, output}), kThumbnailMade);
        const RgbaPicture thumb = readPng(output);
        EXPECT_EQ(thumb.width, c.size);
        EXPECT_EQ(thumb.height, c.size);
        // At its own size the thumbnail is the member, transparency and all: the deepest 32.
        if (c.size == c.memberSide) {
            const std::optional<RgbaPicture> member = decodeIconMember(p.icon, c.size);
            ASSERT_TRUE(member);
            EXPECT_EQ(thumb.pixels, member->pixels);
            EXPECT_EQ(thumb.pixels[3], 0) << "a corner outside the disc stays transparent";
        }
    }
}

TEST(Thumbnailer, TakesTheLargestIconOfAFileWithNoResourceTable) {
    Bytes blob = samples::filler(5000, 2);
    samples::append(blob, samples::iconFile({samples::makeIconDib(16, 16, 8)}));
    samples::append(blob, samples::filler(300, 3));
    samples::append(blob, samples::makeIconDib(32, 32, 32));
    TempFolder dir;
    const std::string output = (dir.path() / "thumb.png").string();
    ASSERT_EQ(runThumbnailer({"-s", "32", dir.write("data.bin", blob), output}), kThumbnailMade);
    EXPECT_EQ(readPng(output).width, 32);
}

TEST(Thumbnailer, WritesNothingWithoutAnIconOrAPlaceForIt) {
    const Program p;
    TempFolder dir;
    const std::string output = (dir.path() / "thumb.png").string();
    EXPECT_EQ(runThumbnailer({"-s", "64", dir.write("none.bin", samples::filler(9000, 1)), output}),
              kNoThumbnail);
    EXPECT_EQ(runThumbnailer({"-s", "64", (dir.path() / "missing.exe").string(), output}), kNoThumbnail);
    EXPECT_EQ(runThumbnailer({"-s", "64", dir.path().string(), output}), kNoThumbnail);
    EXPECT_FALSE(std::filesystem::exists(output));
    const std::string input = dir.write("app.exe", p.pe.bytes);
    EXPECT_EQ(runThumbnailer({"-s", "64", input, (dir.path() / "no" / "such" / "thumb.png").string()}),
              kNoThumbnail);
    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
             {}, {"-s", "0", input, output}, {"-s", "big", input, output}, {"-x", "64", input, output}}) {
        EXPECT_EQ(runThumbnailer(wrong), kUsageError);
    }
    EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace thumbnailer
