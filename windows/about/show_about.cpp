// ShowAbout: a fresh box for each showing, so every display starts from the design layout.
#include "windows/about/show_about.h"

#include "windows/about/frm_about.h"

void ShowAbout(const platform::Form& owner, const std::function<void(frmABOUT&)>& show) {
    frmABOUT box;
    box.ensureLoaded();
    box.setTop(owner.Top());
    box.setLeft(owner.Left());
    if (show) {
        show(box);
    } else {
        box.Show(platform::ShowMode::Modal);
    }
}
