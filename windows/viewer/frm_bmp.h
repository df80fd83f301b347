// The viewer window frmBMP: shows one found image, whose stand-alone file is in the work file, sized
// from its information header, with Save and Close; Esc stops the search. ShowBMP loads a fresh viewer
// for each image; whoever waits for the user to be done with it (the search) waits for its unloaded().
#pragma once

#include <QIcon>
#include <functional>
#include <optional>

#include "engine/found_image.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/form.h"
#include "platform/gui/screen_area.h"
#include "platform/gui/window_services.h"
#include "windows/viewer/save_image.h"
#include "windows/viewer/viewer_layout.h"

namespace platform {
class BinaryFile;
class CommandButton;
class Image;
}  // namespace platform

namespace viewer {

// How a viewer draws and carries itself: a value taken when it is made.
struct ViewerOptions {
    PictureFit fit = PictureFit::Stretched;
    QIcon icon;  // the window icon; none when null
};

// What a viewer is given besides its image: its options, the desktop's services, and the program's
// save session (a viewer given none keeps one of its own).
struct ViewerSetup {
    ViewerOptions options;
    platform::WindowServices services;
    SaveSession* saves = nullptr;
};

}  // namespace viewer

class frmBMP : public platform::Form {
    Q_OBJECT

  public:
    // Builds the viewer of `image`, whose bytes Save reads from `source`, in its design layout;
    // nothing is read until Load; Save proposes names by `numbering`. What `numbering` refers to,
    // `source` and `setup`'s save session must outlive the viewer.
    frmBMP(viewer::SaveNumbering numbering, const engine::FoundImage& image, platform::BinaryFile& source,
           viewer::ViewerSetup setup = {});
    ~frmBMP() override;

    // Loads a viewer for `image`, in the work file, places it at the owner's Top and Left (moved back just
    // enough to stay on the screen), shows it over the owner and returns it at once; it is unloaded by
    // Close, the close box, a successful Save, Esc, or the owner's unloadOwnedForms, and deletes itself
    // then. The owner stays live; it is up to the owner to hold what must wait. Esc runs `stopSearch` and
    // closes the viewer. The services' formShown is told of the viewer once it is up.
    static frmBMP* ShowBMP(platform::Form& owner, viewer::SaveNumbering numbering,
                           const engine::FoundImage& image, platform::BinaryFile& source,
                           std::function<void()> stopSearch = {}, viewer::ViewerSetup setup = {});

    // Loads a viewer for `image`, in the work file now, titled with the picture's offset and size, places
    // its corner at (left, top) in twips (moved back just enough to stay on the screen), shows it over the
    // owner without waiting and returns it; it deletes itself once unloaded. Several can be open at once.
    // Esc runs `stopSearch` and closes the viewer.
    static frmBMP* showOneOfMany(platform::Form& owner, viewer::SaveNumbering numbering,
                                 const engine::FoundImage& image, platform::BinaryFile& source, int left,
                                 int top, std::function<void()> stopSearch, viewer::ViewerSetup setup);

    platform::Image* const imgBMP;
    platform::CommandButton* const cmdSAVE;
    platform::CommandButton* const cmdCLOSE;
    platform::CommonDialog CMDialog1;

  protected:
    // Sizes the window and imgBMP from the image's header, loads the work file's picture and moves the
    // buttons; a step that fails is skipped without a word.
    void Load() override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  public:
    // The zoom of a picture shown at its proportions: one step larger or smaller (powers of two), its
    // true size, or fitted to the window as at first.
    enum class ZoomStep { In, Out, TrueSize, Fit };
    // Takes the step and returns true, when the picture is shown at its proportions; the stretched view
    // has no zoom.
    bool zoom(ZoomStep step);
    // How many screen pixels one picture pixel takes now, across.
    double shownScale() const;
    // Copies the picture as the gallery's copy does: its image data (transparency kept), its file's bytes
    // under its own type, and the file named as Save names it; Ctrl+C and the picture's context menu.
    void copy_Click();

  private:
    static constexpr double kSmallestZoom = 1.0 / 16;
    static constexpr double kLargestZoom = 64.0;
    // Draws the picture at `scale` (nothing: fitted) in the picture area.
    void showAtScale(std::optional<double> scale);
    // Places the loaded viewer's corner at (left, top), on the screen, and tells formShown once it is up.
    void placeAndTell(int left, int top);
    // The frame the window system gives this window: its own once framed, else its owner's.
    platform::FrameExtents expectedFrame() const;
    // Moves the placed window back onto the screen's available area where it would run past it.
    void keepOnScreen();
    void cmdSAVE_Click();
    void cmdCLOSE_Click();

    viewer::SaveNumbering m_numbering;
    const engine::FoundImage m_image;  // a copy: a viewer may outlive the search that found it
    platform::BinaryFile& m_source;
    std::function<void()> m_stopSearch;
    viewer::Extent m_zoomArea;
    viewer::Extent m_pictureSize;
    viewer::ViewerSetup m_setup;
    viewer::SaveSession m_ownSaves;
};
