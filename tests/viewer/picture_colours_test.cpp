// What the user sees: images of every bit count, found by either search method, reach imgBMP the right
// way up and in their own colours. Each image has a red, green, blue and yellow quarter and a white
// diagonal from its top-left corner, so a flip or a wrong palette shows at once.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "engine/header_search.h"
#include "engine/work_file_host.h"
#include "platform/gui/image.h"
#include "samples/pe_maker.h"
#include "tests/support/search_fixture.h"
#include "windows/viewer/frm_bmp.h"

namespace {

using samples::Bytes;
using samples::RowOrder;

// A host that shows each extracted image in a real viewer and keeps what imgBMP displays.
class ViewingHost : public engine::WorkFileHost {
  public:
    explicit ViewingHost(engine::SearchState& state) : engine::WorkFileHost(state), m_state(state) {}
    void setProgress(double) override {}
    void Yield() override {}
    void ShowBMP(const engine::FoundImage& image) override {
        frmBMP viewer(m_state, image, m_state.SourceFileNo);
        viewer.ensureLoaded();
        shown.push_back({image.candidate, viewer.imgBMP->hasPicture(), viewer.imgBMP->grab().toImage()});
    }

    struct Shown {
        platform::Position candidate;
        bool hasPicture;
        QImage displayed;
    };
    std::vector<Shown> shown;

  private:
    engine::SearchState& m_state;
};

// Where the picture lies: a BMP file or a bare DIB in filler, or a program's bitmap resource
// with the 12-byte core header, which the validated information search finds.
enum class Planted { AsItIs, CoreResource };

struct ColourCase {
    int bitCount;
    engine::SearchMethod method;
    RowOrder order;
    int width;
    int height;
    Planted planted = Planted::AsItIs;
};

const ColourCase kCases[] = {
    {1, engine::SearchMethod::FileHeader, RowOrder::BottomUp, 64, 48},
    {4, engine::SearchMethod::FileHeader, RowOrder::BottomUp, 64, 48},
    {8, engine::SearchMethod::FileHeader, RowOrder::BottomUp, 64, 48},
    {24, engine::SearchMethod::FileHeader, RowOrder::BottomUp, 64, 48},
    {32, engine::SearchMethod::FileHeader, RowOrder::BottomUp, 64, 48},
    {24, engine::SearchMethod::FileHeader, RowOrder::TopDown, 64, 48},
    {24, engine::SearchMethod::FileHeader, RowOrder::BottomUp, 320, 240},
    {1, engine::SearchMethod::InfoHeader, RowOrder::BottomUp, 64, 48},
    {4, engine::SearchMethod::InfoHeader, RowOrder::BottomUp, 64, 48},
    {8, engine::SearchMethod::InfoHeader, RowOrder::BottomUp, 64, 48},
    {24, engine::SearchMethod::InfoHeader, RowOrder::BottomUp, 64, 48},
    {32, engine::SearchMethod::InfoHeader, RowOrder::BottomUp, 64, 48},
    {8, engine::SearchMethod::InfoHeader, RowOrder::TopDown, 64, 48},
    {1, engine::SearchMethod::InfoHeader, RowOrder::BottomUp, 64, 48, Planted::CoreResource},
    {4, engine::SearchMethod::InfoHeader, RowOrder::BottomUp, 64, 48, Planted::CoreResource},
    {8, engine::SearchMethod::InfoHeader, RowOrder::BottomUp, 64, 48, Planted::CoreResource},
    {24, engine::SearchMethod::InfoHeader, RowOrder::BottomUp, 61, 47, Planted::CoreResource},
};

// The colour shown at the centre of source pixel (x, y) of a w × h image stretched over `displayed`.
QColor shownAt(const QImage& displayed, int x, int y, int w, int h) {
    return displayed.pixelColor((2 * x + 1) * displayed.width() / (2 * w),
                                (2 * y + 1) * displayed.height() / (2 * h));
}

TEST(PictureColours, EveryBitCountFoundEitherWayIsUprightAndTrueColoured) {
    const QColor red(255, 0, 0), green(0, 160, 0), blue(0, 0, 255), yellow(255, 220, 0), white(255, 255, 255),
        black(0, 0, 0);
    for (const ColourCase& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.bitCount << "-bit " << c.width << " x " << c.height
                     << (c.method == engine::SearchMethod::FileHeader ? " by file header" : " by info header")
                     << (c.order == RowOrder::TopDown ? ", top-down" : "")
                     << (c.planted == Planted::CoreResource ? ", core header in a resource" : ""));
        Bytes source;
        platform::Position planted = 0;
        if (c.planted == Planted::CoreResource) {
            const samples::MadePe pe = samples::makePe(
                samples::PeFormat::Pe32Plus,
                {{{2, {}}, {1, {}}, 1033, samples::makeCoreDib(c.width, c.height, c.bitCount)}});
            source = pe.bytes;
            planted = static_cast<platform::Position>(pe.dataAt[0] + 1);
        } else {
            const Bytes image = c.method == engine::SearchMethod::FileHeader
                                    ? samples::makeBmpFile(c.width, c.height, c.bitCount, c.order)
                                    : samples::makeDib(c.width, c.height, c.bitCount, c.order);
            source = samples::filler(301);
            planted = static_cast<platform::Position>(source.size() + 1);
            samples::append(source, image);
            samples::append(source, samples::filler(5000, 7));
        }

        testsupport::TempFolder folder;
        engine::SearchState state;
        ViewingHost host(state);
        state.SourcePath = folder.write("source.exe", source);
        state.SourceLength = static_cast<std::int64_t>(source.size());
        const engine::Validation validation =
            c.planted == Planted::CoreResource ? engine::Validation::On : engine::Validation::Off;
        ASSERT_FALSE(testsupport::searchState(state, {c.method, validation, std::nullopt}, host));
        const auto it = std::find_if(host.shown.begin(), host.shown.end(),
                                     [&](const ViewingHost::Shown& s) { return s.candidate == planted; });
        ASSERT_NE(it, host.shown.end());
        ASSERT_TRUE(it->hasPicture);

        const QImage& shown = it->displayed;
        const int w = c.width, h = c.height;
        const bool mono =
            c.bitCount == 1;  // two colours: the red quarter and the diagonal white, the rest black
        // Points well inside each quarter and away from the diagonal, then one on it.
        EXPECT_EQ(shownAt(shown, w * 7 / 16, h / 12, w, h), mono ? white : red);
        EXPECT_EQ(shownAt(shown, w * 3 / 4, h / 6, w, h), mono ? black : green);
        EXPECT_EQ(shownAt(shown, w / 8, h * 5 / 6, w, h), mono ? black : blue);
        EXPECT_EQ(shownAt(shown, w * 7 / 8, h * 5 / 8, w, h), mono ? black : yellow);
        EXPECT_EQ(shownAt(shown, w / 4, h / 4, w, h), white);
    }
}

}  // namespace
