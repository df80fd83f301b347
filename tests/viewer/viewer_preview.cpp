// A manual tool for looking at the viewer as a person would (under xvfb-run, with a screenshot): each
// argument "BITS:WxH[:info][:topdown][:icon|:v5|:png]" becomes a source with that made image inside, searched
// by the engine; one image is shown through ShowBMP, several side by side, until the windows are closed.
// ":icon" stores the picture as an icon (stored height doubled, an AND mask behind it) and ":v5" as a V5
// bitmap with bit fields and biSizeImage 0, ":png" as an RGBA PNG; all are found by the validated
// information search. A first argument "keep" draws the pictures at their true proportions; then, with
// several pictures, ":in", ":out" and ":1" zoom each in, out or to its true size, in the order given.
#include <QApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/header_search.h"
#include "engine/work_file_host.h"
#include "samples/bmp_maker.h"
#include "tests/support/dib_builder.h"
#include "tests/support/png_builder.h"
#include "tests/support/search_fixture.h"
#include "tests/support/temp_folder.h"
#include "windows/viewer/frm_bmp.h"

namespace {

struct PictureArg {
    int bitCount = 24;
    int width = 64;
    int height = 48;
    engine::SearchMethod method = engine::SearchMethod::FileHeader;
    samples::RowOrder order = samples::RowOrder::BottomUp;
    enum class Stored { Plain, Icon, V5, Png } stored = Stored::Plain;
    std::vector<frmBMP::ZoomStep> zoom;  // taken in turn once shown, with "keep"
};

bool parsePicture(const QString& text, PictureArg& picture) {
    const QStringList parts = text.split(u':');
    const QStringList size = parts.value(1).split(u'x');
    bool ok1 = false, ok2 = false, ok3 = false;
    picture.bitCount = parts.value(0).toInt(&ok1);
    picture.width = size.value(0).toInt(&ok2);
    picture.height = size.value(1).toInt(&ok3);
    for (const QString& flag : parts.mid(2)) {
        if (flag == u"info") picture.method = engine::SearchMethod::InfoHeader;
        if (flag == u"topdown") picture.order = samples::RowOrder::TopDown;
        if (flag == u"icon") picture.stored = PictureArg::Stored::Icon;
        if (flag == u"v5") picture.stored = PictureArg::Stored::V5;
        if (flag == u"png") picture.stored = PictureArg::Stored::Png;
        if (flag == u"in") picture.zoom.push_back(frmBMP::ZoomStep::In);
        if (flag == u"out") picture.zoom.push_back(frmBMP::ZoomStep::Out);
        if (flag == u"1") picture.zoom.push_back(frmBMP::ZoomStep::TrueSize);
    }
    if (picture.stored != PictureArg::Stored::Plain) picture.method = engine::SearchMethod::InfoHeader;
    if (picture.stored == PictureArg::Stored::V5) picture.bitCount = 32;
    return ok1 && ok2 && ok3;
}

// How the preview's viewers draw ("keep" on the command line keeps the proportions).
viewer::ViewerOptions previewOptions;

// Shows each extracted image: through ShowBMP when it is the only one, otherwise modelessly at `slot`.
class PreviewHost : public engine::WorkFileHost {
  public:
    PreviewHost(engine::SearchState& state, platform::Form& owner, int slot, bool single,
                std::vector<frmBMP::ZoomStep> zoom)
        : engine::WorkFileHost(state),
          m_state(state),
          m_owner(owner),
          m_slot(slot),
          m_single(single),
          m_zoom(std::move(zoom)) {}
    void setProgress(double) override {}
    void Yield() override {}
    void ShowBMP(const engine::FoundImage& image) override {
        if (m_shown++ > 0) return;  // only the planted image, not chance matches inside it
        if (m_single) {
            (void)frmBMP::ShowBMP(m_owner, m_state, image, m_state.SourceFileNo, {},
                                  {previewOptions, {}, nullptr});
            return;
        }
        // Kept past the search, with the source it saves from.
        m_images.push_back(std::make_unique<engine::FoundImage>(image));
        auto* viewer =
            new frmBMP(m_state, *m_images.back(), m_state.SourceFileNo, {previewOptions, {}, nullptr});
        viewer->ensureLoaded();
        for (const frmBMP::ZoomStep step : m_zoom) viewer->zoom(step);
        viewer->setLeft(600 + (m_slot % 4) * 3750);
        viewer->setTop(300 + (m_slot / 4) * 2900);
        viewer->Show();
    }

  private:
    engine::SearchState& m_state;
    platform::Form& m_owner;
    int m_slot;
    bool m_single;
    int m_shown = 0;
    std::vector<frmBMP::ZoomStep> m_zoom;
    std::vector<std::unique_ptr<engine::FoundImage>> m_images;
};

// The picture as an icon: a disc on a transparent ground, its header's height doubled and its AND mask
// behind the colour part.
samples::Bytes asIcon(const PictureArg& p) { return samples::makeIconDib(p.width, p.height, p.bitCount); }

// The 32-bit picture behind a V5 header with red, green, blue and alpha bit fields and biSizeImage 0.
samples::Bytes asV5(const PictureArg& p) {
    const samples::Bytes dib = samples::makeDib(p.width, p.height, 32, p.order);
    samples::Bytes pixels(dib.begin() + 40, dib.end());
    // Corners that fade out, so the shot shows the alpha field being honoured.
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const double dx = (x + 0.5) / p.width - 0.5;
            const double dy = (y + 0.5) / p.height - 0.5;
            const double fade = std::clamp((0.7 - std::sqrt(dx * dx + dy * dy)) / 0.2, 0.0, 1.0);
            pixels[static_cast<std::size_t>((y * p.width + x) * 4 + 3)] =
                static_cast<std::uint8_t>(255 * fade);
        }
    }
    return testsupport::dibImage({.size = 124,
                                  .width = p.width,
                                  .height = p.order == samples::RowOrder::TopDown ? -p.height : p.height,
                                  .bitCount = 32,
                                  .compression = 3,
                                  .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
                                 pixels);
}

// The same picture as an RGBA PNG, with the V5 picture's fading corners.
samples::Bytes asPng(const PictureArg& p) {
    const samples::Bytes dib =
        asV5({.width = p.width, .height = p.height, .order = samples::RowOrder::TopDown, .zoom = {}});
    const std::size_t pixelsAt = dib.size() - static_cast<std::size_t>(p.width * p.height * 4);
    samples::Bytes rgba(dib.begin() + static_cast<std::ptrdiff_t>(pixelsAt), dib.end());
    for (std::size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);  // BGRA to RGBA
    return testsupport::rgbaPng(static_cast<std::uint32_t>(p.width), static_cast<std::uint32_t>(p.height),
                                rgba);
}

samples::Bytes pictureBytes(const PictureArg& p) {
    switch (p.stored) {
        case PictureArg::Stored::Icon:
            return asIcon(p);
        case PictureArg::Stored::V5:
            return asV5(p);
        case PictureArg::Stored::Png:
            return asPng(p);
        case PictureArg::Stored::Plain:
            break;
    }
    return p.method == engine::SearchMethod::FileHeader
               ? samples::makeBmpFile(p.width, p.height, p.bitCount, p.order)
               : samples::makeDib(p.width, p.height, p.bitCount, p.order);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::vector<PictureArg> pictures;
    for (const QString& arg : app.arguments().mid(1)) {
        // "keep" draws the pictures at their proportions, as 縦横比を保って表示する does.
        if (arg == u"keep") {
            previewOptions.fit = viewer::PictureFit::Proportional;
            continue;
        }
        PictureArg picture;
        if (!parsePicture(arg, picture)) {
            std::fprintf(
                stderr,
                "usage: viewer_preview [keep] BITS:WxH[:info][:topdown][:icon|:v5|:png][:in|:out|:1]...\n");
            return 2;
        }
        pictures.push_back(picture);
    }
    if (pictures.empty()) pictures.push_back(PictureArg{});

    platform::Form owner;
    owner.setLeft(600);
    owner.setTop(600);
    testsupport::TempFolder folder;
    std::vector<std::unique_ptr<engine::SearchState>> states;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const PictureArg& s = pictures[i];
        samples::Bytes source = samples::filler(301);
        samples::append(source, pictureBytes(s));
        samples::append(source, samples::filler(5000, 7));
        auto& state = *states.emplace_back(std::make_unique<engine::SearchState>());
        state.SourcePath = folder.write("source" + std::to_string(i) + ".exe", source);
        state.SourceLength = static_cast<std::int64_t>(source.size());
        PreviewHost host(state, owner, static_cast<int>(i), pictures.size() == 1, s.zoom);
        const engine::Validation validation =
            s.stored == PictureArg::Stored::Plain ? engine::Validation::Off : engine::Validation::On;
        testsupport::searchState(state, engine::SearchOptions{s.method, validation, std::nullopt}, host);
    }
    // Closing the last viewer ends the preview.
    return app.exec();
}
