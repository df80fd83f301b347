// ShowAbout: a fresh box for each showing, so every display starts from the design layout.
#include "windows/about/show_about.h"

#include "windows/about/frm_about.h"

namespace {

void placeOver(frmABOUT& box, const platform::Form& owner) {
    box.ensureLoaded();
    box.setTop(owner.Top());
    box.setLeft(owner.Left());
}

}  // namespace

void ShowAbout(platform::Form& owner, const std::function<void(frmABOUT&)>& show) {
    if (show) {
        frmABOUT box;
        placeOver(box, owner);
        show(box);
        return;
    }
    auto* box = new frmABOUT;
    // Owned, so the box is modal to the main window alone and goes with it at the latest.
    box->setOwner(owner);
    QObject::connect(box, &platform::Form::unloaded, box, &QObject::deleteLater);
    placeOver(*box, owner);
    box->Show(platform::ShowMode::Modal);
}
