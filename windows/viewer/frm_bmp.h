// The viewer window frmBMP: shows the image just written to the work file, sized from its information
// header, with Save and Close. ShowBMP loads a fresh viewer for each image and shows it modally, so the
// search waits until the user is done with the picture.
#pragma once

#include <QIcon>
#include <functional>

#include "platform/gui/common_dialog.h"
#include "platform/gui/form.h"

namespace engine {
struct SearchState;
}
namespace platform {
class CommandButton;
class Image;
}  // namespace platform

class frmBMP : public platform::Form {
    Q_OBJECT

  public:
    // Builds the viewer in its design layout; nothing is read from `state` until Load.
    explicit frmBMP(engine::SearchState& state);
    ~frmBMP() override;

    // Loads a viewer for the work file's image, places it at the owner's Top and Left, shows it modally
    // and returns once it has been unloaded (by Close, the close box or a successful Save).
    static void ShowBMP(const platform::Form& owner, engine::SearchState& state);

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
    // Sizes the window and imgBMP from InfoHeader, loads the work file's picture and moves the buttons;
    // a step that fails is skipped without a word.
    void Load() override;

  private:
    void cmdSAVE_Click();
    void cmdCLOSE_Click();

    engine::SearchState& m_state;
};
