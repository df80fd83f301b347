// ShowAbout: a fresh box for each showing, so every display starts from the design layout.
#include "windows/about/show_about.h"

#include "windows/about/frm_about.h"

namespace {

std::function<void(frmABOUT&)>& showForTesting() {
    static std::function<void(frmABOUT&)> show;
    return show;
}

}  // namespace

void ShowAbout(const platform::Form& owner) {
    frmABOUT box;
    box.ensureLoaded();
    box.setTop(owner.Top());
    box.setLeft(owner.Left());
    if (showForTesting()) {
        showForTesting()(box);
    } else {
        box.Show(platform::ShowMode::Modal);
    }
}

void setAboutShowForTesting(std::function<void(frmABOUT&)> show) { showForTesting() = std::move(show); }
