// Keeping the shown image: the save dialog proposes the next name for the source, and the image's bytes
// are written from the source to the name the user confirms. The new file replaces an old one only once
// it is complete, so a failure never costs the user an existing file.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/file_error.h"

namespace engine {
struct FoundImage;
struct SearchState;
}  // namespace engine
class QWidget;
namespace platform {
class BinaryFile;
class CommonDialog;
struct WindowServices;
}  // namespace platform

namespace viewer {

enum class SaveOutcome { Saved, Cancelled, Failed };

// What one press of Save came to: the name the dialog ended with and, for a failure, why.
struct SaveAttempt {
    SaveOutcome outcome = SaveOutcome::Cancelled;
    QString fileName;
    std::optional<platform::FileError> failure;
};

// What saving keeps within one run of the program (owned by main, shared by every viewer): the folder
// the user last saved an image to, empty until the first save.
struct SaveSession {
    QString lastFolder;
};

// The numbering Save proposes names by: the source the names are made from and its running number,
// raised only by a save that went through. The main window's viewers number by the program's own
// SourcePath and SaveCount; a gallery keeps a numbering of its own. Both must outlive the viewer.
struct SaveNumbering {
    const std::string& sourcePath;
    std::int16_t& count;

    SaveNumbering(const std::string& source, std::int16_t& running) : sourcePath(source), count(running) {}
    // The program's numbering, by its state; implicit, as every viewer of the plain flow numbers by it.
    SaveNumbering(engine::SearchState& state);
};

// Tells whether files can be made in a folder.
using FolderCheck = std::function<bool(const QString& folder)>;

// The folder Save proposes for a name made from a source in `sourceFolder`: that folder when files can be
// made there; else, the first that can take them of the folder last saved to in `session`, the user's
// pictures folder and home (home when none can).
QString proposalFolder(const QString& sourceFolder, const SaveSession& session, const FolderCheck& canWrite);

// Asks `dialog` for a name (proposing the next one of `numbering`, in proposalFolder) and writes `image`
// there from `source`, the same bytes the work file holds; the running number keeps its increment only
// when that succeeded, and `session` the folder.
SaveAttempt saveImage(platform::CommonDialog& dialog, SaveNumbering numbering,
                      const engine::FoundImage& image, platform::BinaryFile& source, SaveSession& session);

// The message box text for a failed save: the chosen file, and the failing file with the system's reason.
QString saveFailureText(const SaveAttempt& attempt);

// Save as a window's Save button does it: saveImage, and a failure told in a message box over `window`
// (titled `caption`), which stays open so the user can choose another name. Returns whether it saved.
bool saveFromWindow(QWidget* window, const QString& caption, const platform::WindowServices& services,
                    platform::CommonDialog& dialog, SaveNumbering numbering, const engine::FoundImage& image,
                    platform::BinaryFile& source, SaveSession& session);

}  // namespace viewer
