// A manual tool for looking at the viewer as a person would (under xvfb-run, with a screenshot): each
// argument "BITS:WxH[:info][:topdown]" becomes a source with that made image inside, searched by the
// engine; one image is shown through ShowBMP, several side by side, until the windows are closed.
#include <QApplication>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/header_search.h"
#include "samples/bmp_maker.h"
#include "tests/support/temp_folder.h"
#include "windows/viewer/frm_bmp.h"

namespace {

struct PictureArg {
    int bitCount = 24;
    int width = 64;
    int height = 48;
    engine::SearchMethod method = engine::SearchMethod::FileHeader;
    samples::RowOrder order = samples::RowOrder::BottomUp;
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
    }
    return ok1 && ok2 && ok3;
}

// Shows each extracted image: through ShowBMP when it is the only one, otherwise modelessly at `slot`.
class PreviewHost : public engine::SearchHost {
  public:
    PreviewHost(engine::SearchState& state, platform::Form& owner, int slot, bool single)
        : m_state(state), m_owner(owner), m_slot(slot), m_single(single) {}
    void setMessage(const std::string&) override {}
    void setProgress(double) override {}
    void Yield() override {}
    void ShowBMP() override {
        if (m_shown++ > 0) return;  // only the planted image, not chance matches inside it
        if (m_single) {
            frmBMP::ShowBMP(m_owner, m_state);
            return;
        }
        auto* viewer = new frmBMP(m_state);
        viewer->ensureLoaded();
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
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::vector<PictureArg> pictures;
    for (const QString& arg : app.arguments().mid(1)) {
        PictureArg picture;
        if (!parsePicture(arg, picture)) {
            std::fprintf(stderr, "usage: viewer_preview BITS:WxH[:info][:topdown] ...\n");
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
        samples::append(source, s.method == engine::SearchMethod::FileHeader
                                    ? samples::makeBmpFile(s.width, s.height, s.bitCount, s.order)
                                    : samples::makeDib(s.width, s.height, s.bitCount, s.order));
        samples::append(source, samples::filler(5000, 7));
        auto& state = *states.emplace_back(std::make_unique<engine::SearchState>());
        state.SourcePath = folder.write("source" + std::to_string(i) + ".exe", source);
        state.SourceLength = static_cast<std::int64_t>(source.size());
        PreviewHost host(state, owner, static_cast<int>(i), pictures.size() == 1);
        engine::runSearch(s.method, state, host);
    }
    return pictures.size() == 1 ? 0 : app.exec();
}
