// Icons found by validation are kept whole: the work file and the saved file are one-picture ICO files
// holding the icon's DIB exactly as the source has it, mask included, and the viewer shows the icon
// with its transparency, for every bit count an icon is stored in.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include "engine/icon_file.h"
#include "platform/gui/command_button.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/image.h"
#include "platform/gui/msg_box.h"
#include "platform/picture/picture.h"
#include "samples/bmp_maker.h"
#include "tests/support/search_end.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_desktop.h"
#include "windows/main/frm_imsift.h"
#include "windows/viewer/frm_bmp.h"

namespace {

using testsupport::readAll;

// The colour check at pixel (9, 22) below is meant for this side, so the two must change together.
constexpr int kSide = 32;
constexpr std::size_t kIconAt = 1500;

// What a decoded icon must show: a transparent corner, an opaque centre of the picture's colour.
void expectDiscOnTransparentGround(const QImage& picture, int bitCount, const char* what) {
    // The asserts in this function end only the function, so a caller goes on to its next step.
    // The trace tells which of its calls failed.
    SCOPED_TRACE(what);
    ASSERT_EQ(picture.size(), QSize(kSide, kSide));
    ASSERT_TRUE(picture.hasAlphaChannel());
    // Compares every pixel with the rule the sample maker publishes for its disc. It stops at the
    // first mismatch, so a wrong mask does not print up to 1024 failures.
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int alpha = qAlpha(picture.pixel(x, y));
            if (samples::insideIconDisc(x, y, kSide, kSide)) {
                ASSERT_EQ(alpha, 255) << "inside the disc at " << x << ", " << y;
            } else {
                ASSERT_EQ(alpha, 0) << "outside the disc at " << x << ", " << y;
            }
        }
    }
    // Below the diagonal in the bottom-left quarter: blue, except a 1-bit icon, which has it black.
    const QColor expected = bitCount == 1 ? QColor(0, 0, 0) : QColor(0, 0, 255);
    // Both sides go through rgb(), which drops the alpha, so only the colour is compared.
    EXPECT_EQ(QColor(picture.pixel(9, 22)).rgb(), expected.rgb());
}

// The parameter is the icon's bit count.
class IconKeptWhole : public ::testing::TestWithParam<int> {};

// Follows one icon through the search, the viewer and Save, then compares the saved file field by
// field and decodes it again.
TEST_P(IconKeptWhole, IsShownTransparentAndSavedAsAnIcoFileWithItsMask) {
    const int bitCount = GetParam();
    // Kept to the end, where the saved DIB must equal it byte for byte.
    const samples::Bytes icon = samples::makeIconDib(kSide, kSide, bitCount);
    testsupport::TempFolder folder;
    samples::Bytes source = samples::filler(kIconAt);
    samples::append(source, icon);
    samples::append(source, samples::filler(3000, 3));
    const std::string sourcePath = folder.write("shell.dll", source);

    engine::SearchState state;
    testsupport::TestDesktop desktop;
    frmImsift window(state, desktop.services());
    window.setDropLoop(DropLoop::Manual);
    window.setShowBMP([&](const engine::FoundImage& image) -> platform::Form* {
        return frmBMP::ShowBMP(window, state, image, state.SourceFileNo, {}, desktop.viewerSetup());
    });
    window.Show();
    ASSERT_TRUE(window.SelectSource(sourcePath));
    window.mode_info_Click();
    window.validate_Click();

    std::vector<QString> proposals;
    // Plays a user who accepts the proposed name, so the file lands beside the source in the
    // temporary folder.
    desktop.chooseFile = [&](const platform::DialogRequest& r) {
        EXPECT_EQ(r.filter, QStringLiteral("Icon file(*.ICO)|*.ICO|All Files(*.*)|*.*"));
        proposals.push_back(r.fileName);
        return std::optional<QString>(r.fileName);
    };
    std::vector<QString> boxes;
    desktop.showMessage = [&](const platform::MsgBoxRequest& r) { boxes.push_back(r.text); };
    int shown = 0;
    desktop.viewerShown = [&](frmBMP& viewer) {
        ++shown;
        expectDiscOnTransparentGround(viewer.imgBMP->picture(), bitCount, "in the viewer");
        QTest::mouseClick(viewer.cmdSAVE, Qt::LeftButton);
        // Close is clicked only if Save has left the viewer loaded.
        if (viewer.isLoaded()) QTest::mouseClick(viewer.cmdCLOSE, Qt::LeftButton);
    };
    QTest::mouseClick(&window.cmdGO, Qt::LeftButton);
    EXPECT_TRUE(testsupport::waitForSearchEnd(window));
    // The hooks refer to locals declared after the desktop, so they are removed before the asserts
    // that may leave the test early.
    desktop.viewerShown = {};
    desktop.chooseFile = {};
    desktop.showMessage = {};

    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_EQ(proposals[0].toStdString(), sourcePath + " BMP01.ico");
    const samples::Bytes saved = readAll(QFile::encodeName(proposals[0]).toStdString());
    // An ICO file begins with a 6-byte header and one 16-byte entry for each picture, 22 bytes for
    // one. The assert also guards the indexing below.
    ASSERT_EQ(saved.size(), 22 + icon.size());
    // Fields are stored low byte first, so bytes 20 00 read as 32.
    const auto u16 = [&](std::size_t at) { return saved[at] | (saved[at + 1] << 8); };
    const auto u32 = [&](std::size_t at) { return static_cast<std::size_t>(u16(at) | (u16(at + 2) << 16)); };
    EXPECT_EQ(u16(0), 0);
    EXPECT_EQ(u16(2), 1) << "an icon, not a cursor";
    EXPECT_EQ(u16(4), 1) << "one picture";
    EXPECT_EQ(saved[6], kSide);
    // The DIB's own header counts colour rows and mask rows together, 64 here.
    EXPECT_EQ(saved[7], kSide) << "the real height, not the stored double one";
    // The field is one byte: 1 bit gives 2 and 4 bits give 16, but the 256 of 8 bits does not fit
    // and is written as 0, as are the deeper formats.
    EXPECT_EQ(saved[8], bitCount <= 4 ? 1 << bitCount : 0) << "colour count";
    EXPECT_EQ(u16(10), 1);
    EXPECT_EQ(u16(12), bitCount);
    EXPECT_EQ(u32(14), icon.size());
    // The DIB starts right after the single entry.
    EXPECT_EQ(u32(18), 22u);
    EXPECT_EQ(samples::Bytes(saved.begin() + 22, saved.end()), icon) << "the DIB as the source holds it";

    QFile savedFile(proposals[0]);
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    expectDiscOnTransparentGround(platform::LoadPicture(savedFile.readAll()), bitCount,
                                  "read back from the saved file");
}

TEST(IconPicture, A32BitIconIsDrawnByItsMaskWithoutAlphaAndByItsAlphaWithoutMask) {
    // 32 * 32 * 4 = 4096 bytes; rows of four-byte pixels need no padding.
    const std::size_t colourBytes = static_cast<std::size_t>(kSide) * kSide * 4;
    const struct {
        const char* what;
        bool clearAlpha;  // older 32-bit icons leave every alpha byte 0 and say it all in the mask
        bool dropMask;    // a 32-bit icon directly followed by another image has no mask
    } cases[] = {{"no alpha, a mask", true, false}, {"alpha, no mask", false, true}};
    for (const auto& c : cases) {
        samples::Bytes icon = samples::makeIconDib(kSide, kSide, 32);
        if (c.clearAlpha) {
            // Pixels are stored blue, green, red, alpha after the 40-byte header, so the alpha
            // bytes are at 43, 47 and so on.
            for (std::size_t at = 40 + 3; at < 40 + colourBytes; at += 4) icon[at] = 0;
        }
        // Cuts the icon to 4136 bytes, which removes the mask behind the colours.
        if (c.dropMask) icon.resize(40 + colourBytes);
        const engine::BITMAPINFOHEADER info =
            engine::readInfoHeader(std::span(icon).first<engine::kInfoHeaderSize>());
        // Must come after the changes above, since the entry records the icon's final length. The
        // real height is passed separately because the info header holds the doubled one.
        const auto directory = engine::iconFileHeader(info, kSide, static_cast<std::int64_t>(icon.size()));
        samples::Bytes file(directory.begin(), directory.end());
        samples::append(file, icon);
        expectDiscOnTransparentGround(
            platform::LoadPicture(
                QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()))),
            32, c.what);
    }
}

// Test names may hold only letters, digits and underscores, so the suffixes are of the form 1bit
// and 32bit.
INSTANTIATE_TEST_SUITE_P(EveryBitCount, IconKeptWhole, ::testing::Values(1, 4, 8, 24, 32),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

}  // namespace
