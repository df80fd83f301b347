// Validation in the window: the option menu's check item, off at start-up and shown in Frame1's caption
// while on; read at Start like the method, so a validated Start finds what the plain rule misses (a V5
// bitmap with biSizeImage 0) and hands the viewer an icon at its real height.
#include <QAction>
#include <QTest>

#include "tests/main_window/window_fixture.h"
#include "tests/support/dib_builder.h"
#include "tests/support/search_fixture.h"

namespace mainwindowtest {
namespace {

const QString kPlainCaption = QStringLiteral("ｻｰﾁ方式");
const QString kValidatedCaption = QStringLiteral("ｻｰﾁ方式 (ﾍｯﾀﾞ検証)");

struct Shown {
    std::int32_t width;
    std::int32_t height;
    std::int16_t bitCount;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << s.width << "x" << s.height << "x" << s.bitCount;
}

// A source with, in this order: an 8-bit 32 x 32 icon (stored height 64, biSizeImage counting its AND
// mask, so the plain rule takes it too), a V5 32-bit bitmap with biSizeImage 0 and a "BM" lookalike whose
// size is plausible but that has no bitmap behind it.
struct ValidationSource {
    samples::Bytes bytes = samples::filler(30000, 13);
    platform::Position iconAt = 3001;
    platform::Position v5At = 12001;
    platform::Position lookalikeAt = 21001;

    ValidationSource() {
        const std::int64_t colour = testsupport::stride(32, 8) * 32;
        const std::int64_t mask = testsupport::stride(32, 1) * 32;
        samples::Bytes iconPixels = testsupport::pixelBytes(colour);
        iconPixels.insert(iconPixels.end(), static_cast<std::size_t>(mask), 0x00);
        testsupport::placeAt(bytes, iconAt,
                             testsupport::dibImage({.size = 40,
                                                    .width = 32,
                                                    .height = 64,
                                                    .bitCount = 8,
                                                    .sizeImage = static_cast<std::uint32_t>(colour + mask)},
                                                   iconPixels));
        testsupport::placeAt(bytes, v5At,
                             testsupport::dibImage({.size = 124, .width = 6, .height = 4, .bitCount = 32},
                                                   testsupport::pixelBytes(96)));
        testsupport::placeAt(bytes, lookalikeAt, samples::fileHeaderBytes(2000));
    }
};

class Validating : public WindowTest {
  protected:
    Validating() {
        window.setShowBMP([this](const engine::FoundImage&) -> platform::Form* {
            shownImages.push_back(
                {state.InfoHeader.biWidth, state.InfoHeader.biHeight, state.InfoHeader.biBitCount});
            if (duringImage) duringImage();
            return nullptr;
        });
        showWindow();
        EXPECT_TRUE(window.SelectSource(makeFile("source.exe", source.bytes)));
    }

    // Runs one search and returns the positions its "BMP検出" messages name.
    std::vector<platform::Position> start() {
        shown.clear();
        shownImages.clear();
        window.cmdGO.click();
        waitForSearch();
        std::vector<platform::Position> positions;
        for (const QString& text : messages()) {
            if (text.startsWith(QStringLiteral("BMP検出")))
                positions.push_back(text.section(u' ', -1).toLongLong());
        }
        return positions;
    }

    ValidationSource source;
    std::vector<Shown> shownImages;     // the information header the viewer sized itself from, per image
    std::function<void()> duringImage;  // runs inside each ShowBMP, while the search waits
};

TEST_F(Validating, IsOffAtStartUpAndEachClickTogglesTheMarkAndFrame1sCaption) {
    EXPECT_FALSE(window.validate.isChecked());
    EXPECT_TRUE(window.validate.isEnabled());
    EXPECT_EQ(window.Frame1.caption(), kPlainCaption);
    for (const bool on : {true, false, true}) {
        window.validate.action()->trigger();
        EXPECT_EQ(window.validate.isChecked(), on);
        EXPECT_EQ(window.Frame1.caption(), on ? kValidatedCaption : kPlainCaption);
    }
}

TEST_F(Validating, StartRunsTheChosenMethodWithOrWithoutTheHeaderRule) {
    struct Case {
        const char* how;
        bool infoMethod;
        bool validated;
        std::vector<platform::Position> found;
    };
    const Case cases[] = {
        {"FileHeader, plain", false, false, {source.lookalikeAt}},
        {"FileHeader, validated", false, true, {}},
        {"InfoHearder, plain", true, false, {source.iconAt}},
        {"InfoHearder, validated", true, true, {source.iconAt, source.v5At}},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(&window.OptSerch(c.infoMethod ? 1 : 0), Qt::LeftButton);
        if (window.validate.isChecked() != c.validated) window.validate.action()->trigger();
        EXPECT_EQ(start(), c.found) << c.how;
        EXPECT_EQ(window.pnlMESG.caption(), QStringLiteral("処理が終了しました")) << c.how;
    }
}

TEST_F(Validating, TheViewerGetsAnIconAtItsRealHeightAndTheV5BitmapAsStored) {
    window.mode_info.action()->trigger();
    (void)start();
    EXPECT_EQ(shownImages, (std::vector<Shown>{{32, 64, 8}})) << "plain: the stored height, mask and all";
    window.validate.action()->trigger();
    (void)start();
    EXPECT_EQ(shownImages, (std::vector<Shown>{{32, 32, 8}, {6, 4, 32}}));
}

TEST_F(Validating, AChangeDuringTheSearchIsForTheNextStartAndAShownImageHoldsIt) {
    window.mode_info.action()->trigger();
    bool checkedDuringImage = false;
    bool checkedBetweenImages = false;
    duringImage = [&] {
        checkedDuringImage = true;
        EXPECT_FALSE(window.validate.isEnabled());
    };
    QObject::connect(&window, &frmImsift::messageShown, &window, [&](const QString& text) {
        if (text != QStringLiteral("インフォヘッダ処理中") || checkedBetweenImages) return;
        checkedBetweenImages = true;
        EXPECT_TRUE(window.isSearching());
        EXPECT_TRUE(window.validate.isEnabled());
        window.validate.action()->trigger();
        EXPECT_EQ(window.Frame1.caption(), kValidatedCaption);
    });
    EXPECT_EQ(start(), std::vector<platform::Position>{source.iconAt}) << "the running search stays plain";
    EXPECT_TRUE(checkedDuringImage);
    EXPECT_TRUE(checkedBetweenImages);
    EXPECT_TRUE(window.validate.isEnabled());
    EXPECT_TRUE(window.validate.isChecked());
    EXPECT_EQ(start(), (std::vector<platform::Position>{source.iconAt, source.v5At}));
}

}  // namespace
}  // namespace mainwindowtest
