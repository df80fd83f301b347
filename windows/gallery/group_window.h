// The window a program's icon or cursor group opens in from the gallery's icon view: each of its
// members side by side at its true size, over the checkerboard where it is transparent, with its size
// and bit count under it; Save writes the whole group as one icon or cursor file, as the viewer saves it.
#pragma once

#include <QString>
#include <vector>

#include "engine/found_image.h"
#include "platform/binary_file.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/form.h"
#include "windows/viewer/frm_bmp.h"

class QKeyEvent;
class QLabel;
class QPushButton;

namespace gallery {

class GroupWindow : public platform::Form {
    Q_OBJECT

  public:
    // The window of `group`, whose found members are `members` (null for one not found), all read from
    // `source`; Save proposes names by `numbering`. What `numbering` names, `source`, the images and
    // `setup`'s save session must outlive the window.
    GroupWindow(viewer::SaveNumbering numbering, const engine::FoundImage& group,
                std::vector<const engine::FoundImage*> members, platform::BinaryFile& source,
                viewer::ViewerSetup setup);
    ~GroupWindow() override;

    // Makes the window of `group`, owned by `owner`, shows it at (left, top) in twips and returns it; it
    // deletes itself once unloaded.
    static GroupWindow* showOf(platform::Form& owner, viewer::SaveNumbering numbering,
                               const engine::FoundImage& group,
                               std::vector<const engine::FoundImage*> members, platform::BinaryFile& source,
                               int left, int top, viewer::ViewerSetup setup);

    // Saves the group as one file (the save dialog first); the window goes once it is saved.
    void save_Click();

    // The pictures shown, one per member in the group's order (a null picture where it cannot be
    // shown), and the words under them.
    const std::vector<QLabel*>& pictures() const { return m_pictures; }
    const std::vector<QLabel*>& captions() const { return m_captions; }

    platform::CommonDialog CMDialog1;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildControls();

    viewer::SaveNumbering m_numbering;
    const engine::FoundImage& m_group;
    std::vector<const engine::FoundImage*> m_members;
    platform::BinaryFile& m_source;
    viewer::ViewerSetup m_setup;
    viewer::SaveSession m_ownSaves;  // when the setup brings none
    std::vector<QLabel*> m_pictures;
    std::vector<QLabel*> m_captions;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};

}  // namespace gallery
