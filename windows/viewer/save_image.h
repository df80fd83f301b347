// Keeping the shown image: the save dialog proposes the next name for the source, and the work file is
// copied to the name the user confirms. The copy replaces an old file only once it is complete, so a
// failure never costs the user an existing file.
#pragma once

#include <QString>
#include <optional>

#include "platform/file_error.h"

namespace engine {
struct SearchState;
}
namespace platform {
class CommonDialog;
}

namespace viewer {

inline constexpr const char* kSaveFilter = "BitMap file(*.BMP)|*.BMP|All Files(*.*)|*.*";
inline constexpr const char* kSaveTitle = "ビットマップを保存する";

enum class SaveOutcome { Saved, Cancelled, Failed };

// What one press of Save came to: the name the dialog ended with and, for a failure, why.
struct SaveAttempt {
    SaveOutcome outcome = SaveOutcome::Cancelled;
    QString fileName;
    std::optional<platform::FileError> failure;
};

// Asks `dialog` for a name (proposing the next one for state.SourcePath) and copies state.WorkPath
// there; SaveCount keeps its increment only when the copy succeeded.
SaveAttempt saveWorkFile(platform::CommonDialog& dialog, engine::SearchState& state);

// The message box text for a failed save: the chosen file, and the failing file with the system's reason.
QString saveFailureText(const SaveAttempt& attempt);

}  // namespace viewer
