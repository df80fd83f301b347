// The viewer window frmBMP: shows one found image, whose stand-alone file is in the work file, sized
// from its information header, with Save and Close; Esc stops the search. ShowBMP loads a fresh viewer
// for each image and returns only when it is gone, so the search waits until the user is done with it.
#pragma once

#include <QIcon>
#include <functional>

#include "platform/gui/common_dialog.h"
#include "platform/gui/form.h"
#include "platform/gui/screen_area.h"
#include "windows/viewer/viewer_layout.h"

namespace engine {
struct FoundImage;
struct SearchState;
}  // namespace engine
namespace platform {
class BinaryFile;
class CommandButton;
class Image;
}  // namespace platform

class frmBMP : public platform::Form {
    Q_OBJECT

  public:
    // Builds the viewer of `image`, whose bytes Save reads from `source`, in its design layout;
    // nothing is read until Load. Both must outlive the viewer.
    frmBMP(engine::SearchState& state, const engine::FoundImage& image, platform::BinaryFile& source);
    ~frmBMP() override;

    // Loads a viewer for `image`, in the work file, places it at the owner's Top and Left (moved back just
    // enough to stay on the screen), shows it over the owner and returns once it has been unloaded (by
    // Close, the close box, a successful Save, Esc, or the owner's unloadOwnedForms). The owner stays
    // live; it is up to the owner to hold what must wait. Esc runs `stopSearch` and closes the viewer.
    static void ShowBMP(platform::Form& owner, engine::SearchState& state, const engine::FoundImage& image,
                        platform::BinaryFile& source, std::function<void()> stopSearch = {});

    // Sets how every viewer made from now on draws its picture (stretched to imgBMP at first).
    static void setPictureFit(viewer::PictureFit fit);

    // Sets the window icon that every viewer made from now on carries.
    static void setDefaultIcon(const QIcon& icon);

    // Calls `handler` with each viewer ShowBMP shows, from inside its modal loop once it is up, so a test
    // can press its buttons; an empty handler undoes it.
    static void setShownHandlerForTesting(std::function<void(frmBMP&)> handler);

    platform::Image* const imgBMP;
    platform::CommandButton* const cmdSAVE;
    platform::CommandButton* const cmdCLOSE;
    platform::CommonDialog CMDialog1;

  protected:
    // Sizes the window and imgBMP from the image's header, loads the work file's picture and moves the
    // buttons; a step that fails is skipped without a word.
    void Load() override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The frame the window system gives this window: its own once framed, else its owner's.
    platform::FrameExtents expectedFrame() const;
    // Moves the placed window back onto the screen's available area where it would run past it.
    void keepOnScreen();
    void cmdSAVE_Click();
    void cmdCLOSE_Click();

    engine::SearchState& m_state;
    const engine::FoundImage& m_image;
    platform::BinaryFile& m_source;
    std::function<void()> m_stopSearch;
};
