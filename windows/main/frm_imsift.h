// frmImsift, the program's main window: start-up, choosing the source (open dialog or drop), the
// search method and whether headers are validated, Start with its live status and progress, Stop, and
// Close, which ends the program whatever is shown. The one search state is the program's, handed in by
// reference. Start's search runs on a thread of its own (WindowSearch); everything it shows, and every
// change of the state, happens here on the window's thread.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/found_image.h"
#include "engine/search_options.h"
#include "engine/search_state.h"
#include "platform/gui/command_button.h"
#include "platform/gui/common_dialog.h"
#include "platform/gui/form.h"
#include "platform/gui/frame.h"
#include "platform/gui/label.h"
#include "platform/gui/menu.h"
#include "platform/gui/option_array.h"
#include "platform/gui/panel_3d.h"
#include "platform/gui/window_services.h"
#include "windows/main/stored_options.h"

class QSettings;

// Whether the window takes each drop as it comes, once no search runs (the program), or leaves drops
// waiting for takeDrop (tests, which run it themselves).
enum class DropLoop { Run, Manual };

namespace mainwindow {
class WindowSearch;
}  // namespace mainwindow

class frmImsift : public platform::Form {
    Q_OBJECT

  public:
    // The window of the program's one search state, asking the desktop through `services`.
    explicit frmImsift(engine::SearchState& state, platform::WindowServices services = {});
    ~frmImsift() override;

    // Returns the program's search state, which this window fills.
    engine::SearchState& state() const { return m_state; }
    // Returns the services the window asks the desktop through, for the windows it opens.
    const platform::WindowServices& services() const { return m_services; }
    // Returns the help file's path, set at start-up.
    const std::string& helpFilePath() const { return m_helpFile; }

    // What the search's ShowBMP runs for each extracted image: it returns the window it showed for it,
    // which the search waits for until it is unloaded (nullptr: nothing to wait for).
    using ShowImage = std::function<platform::Form*(const engine::FoundImage&)>;
    // Sets what ShowBMP runs (by default nothing).
    void setShowBMP(ShowImage showBMP) { m_showBMP = std::move(showBMP); }
    // What Start runs instead of the search here when the list item is checked: it opens a gallery that
    // searches with `options`, and runs `ended` once that search has ended.
    using ShowGallery =
        std::function<void(const engine::SearchOptions& options, std::function<void()> ended)>;
    // Sets what Start runs when the list item is checked (by default Start searches here whatever the item
    // says); until the gallery's search ends, this window holds Start as during its own search.
    void setShowGallery(ShowGallery showGallery);
    // What a drop of several files or of a folder runs when the list item is checked: a gallery of them
    // all, searched with `options` (without it, such a drop chooses its first file as any drop does).
    using ShowSources =
        std::function<void(const engine::SearchOptions& options, std::vector<std::string> sources)>;
    void setShowSources(ShowSources showSources) { m_showSources = std::move(showSources); }
    // Takes the options kept in `settings` (the first run's where it holds none) and keeps every later
    // change of an option there; without it nothing is read or kept.
    void useStoredOptions(std::unique_ptr<QSettings> settings);
    // Returns the options as the ｵﾌﾟｼｮﾝ menu now has them.
    mainwindow::WindowOptions options() const;
    // Chooses whether drops are taken as they come; must be set before the window is first shown.
    void setDropLoop(DropLoop loop) { m_dropLoop = loop; }
    // Makes start-up choose the file at `path` once the window is shown, through SelectSource as Open
    // does (the program's FILE argument); must be set before the window is first shown.
    void setStartupSource(std::string path) { m_startupSource = std::move(path); }

    // Takes the file at path as the source and resets progress, SaveCount and the message; a file that
    // cannot be taken leaves the selection whole and shows why in pnlMESG. Returns whether it was taken.
    bool SelectSource(const std::string& path);
    // Takes at most one waiting drop: selects its first file and releases the drop. Never waits;
    // returns whether a drop was taken.
    bool takeDrop();
    // Takes every drop waiting, unless Start's search runs here (its end takes them) or EndFlag reads
    // "end".
    void takeDrops();
    // Sets pnlMESG's text (and tells messageShown). Where the text names `path`, or else the source or the
    // work file, that path is what is shortened when the text does not fit; the full text is the tooltip.
    void showMessage(const QString& text, const QString& path = {});
    // Runs the ShowBMP hook for `image`, in the work file, and runs `done` once the window it showed is
    // unloaded (at once when it showed none); Start, Open and the method wait meanwhile. Waits while a
    // modal box is up; shows nothing once the search has been asked to stop.
    void ShowBMP(const engine::FoundImage& image, std::function<void()> done);
    // Tells whether a search is running.
    bool isSearching() const { return m_searching; }
    // Tells whether the running search has been asked to stop (by Stop or by Close).
    bool isStopRequested() const { return m_stopRequested; }

    // The handlers of the menu items and buttons.
    void open_Click();
    void stop_Click();
    void close_Click();
    void mode_file_Click();
    void mode_info_Click();
    void validate_Click();
    void view_list_Click();
    void keep_aspect_Click();
    void mokuji_Click();
    void helponhelp_Click();
    void about_Click();
    void cmdGO_Click();
    void cmdCLOSE_Click();

    // Controls, in the order they are made (Frame1 before the option buttons it holds).
    platform::Label lblFileName;
    platform::Label lblFileSize;
    platform::Panel3D pnlExec;
    platform::Frame Frame1;
    platform::OptionArray OptSerch;
    platform::Panel3D pnlMESG;
    platform::CommandButton cmdGO;
    platform::CommandButton cmdCLOSE;
    platform::CommonDialog CMDialog1;

    // Menus: `close_` because QWidget::close must stay reachable.
    platform::Menu file;
    platform::Menu open;
    platform::Menu stop;
    platform::Menu bar;
    platform::Menu close_;
    platform::Menu option;
    platform::Menu mode_file;
    platform::Menu mode_info;
    platform::Menu bar3;
    platform::Menu validate;
    platform::Menu view_list;
    platform::Menu keep_aspect;
    platform::Menu help;
    platform::Menu mokuji;
    platform::Menu helponhelp;
    platform::Menu bar2;
    platform::Menu about;

  signals:
    // Emitted when the user changes an option of the ｵﾌﾟｼｮﾝ menu (and when stored ones are taken).
    void optionsChanged();
    // Emitted with each text pnlMESG is given, in order.
    void messageShown(const QString& text);
    // Emitted when the search Start began has ended (here or in a gallery) and Start is free again.
    void searchFinished();

  protected:
    void Load() override;
    void QueryUnload(bool& cancel) override;

  private:
    void connectHandlers();
    // Sets the state of Start, Open, Stop, the method and validation from whether a source is chosen,
    // whether a search runs and whether it shows an image, and shows in Frame1 whether validation is on.
    void updateActions();
    // Puts the focus where the user's next step is: Start once a source is chosen, else the method.
    void focusNextStep();
    // Tells that an option changed and writes the options to the settings in use, if any; the first
    // time they cannot be written, says so (the file and why) and goes on without them.
    void storeOptions();
    // Tells whether the menu asks for validated headers.
    engine::Validation chosenValidation() const;
    // What Close and closing from the frame share: help quits, the work file goes, the program ends.
    void endProgram();

    engine::SearchState& m_state;
    platform::WindowServices m_services;
    std::unique_ptr<QSettings> m_settings;
    mainwindow::OpenDialogPlace m_openPlace;
    bool m_toldOptionsNotKept = false;
    std::string m_helpFile;
    ShowImage m_showBMP;
    ShowGallery m_showGallery;
    ShowSources m_showSources;
    // Ends what cmdGO_Click began (`search`, when it searched here): Start is free again and takes the
    // focus, and drops that waited are taken.
    void searchEnded(const mainwindow::WindowSearch* search);
    // Stops the search running here, waits for its thread and ends it; what it posted still arrives.
    void abandonSearch();
    // The search running here, if any: a child of the window, deleted once its posted calls have run,
    // or with the window.
    mainwindow::WindowSearch* m_search = nullptr;
    DropLoop m_dropLoop = DropLoop::Run;
    std::optional<std::string> m_startupSource;
    bool m_sourceTaken = false;
    bool m_searching = false;
    bool m_stopRequested = false;
    bool m_showingImage = false;
};
