// The open and save-as file dialogs, driven the way the windows' code drives them: set Flags, Filter,
// CancelError, DialogTitle and FileName, then setAction(Open or SaveAs). FileName is kept from one use to
// the next and the dialog starts at it. A window may hand it a chooser that answers instead (tests).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QFileDialog;
class QWidget;

namespace platform {

// OFN_OVERWRITEPROMPT: the save dialog asks before replacing an existing file.
inline constexpr int kFlagOverwritePrompt = 2;
// OFN_HIDEREADONLY: no read-only check box (the Qt dialog never has one).
inline constexpr int kFlagHideReadOnly = 4;
// OFN_ALLOWMULTISELECT: the open dialog takes several existing files; FileNames holds them all and
// FileName the first. A chooser answers with the names one a line.
inline constexpr int kFlagAllowMultiSelect = 0x200;

// Folder chooses an existing folder (for saving many files at once); FileName becomes its path.
enum class DialogAction { Open = 1, SaveAs = 2, Folder = 3 };

// Thrown by setAction when the user cancels and CancelError is set.
class DialogCancelled : public std::runtime_error {
  public:
    DialogCancelled() : std::runtime_error("the file dialog was cancelled") {}
};

// What one use of the dialog asks for; handed to an injected chooser.
struct DialogRequest {
    DialogAction action = DialogAction::Open;
    QString title;
    QString filter;  // "text|pattern|text|pattern"
    int flags = 0;
    QString fileName;     // where the dialog starts
    int filterIndex = 0;  // the filter entry shown at first, from 1 (0: the first)
};

// One entry of a filter: the text shown and its patterns ("*.EXE"; several are separated by ';').
struct FileFilter {
    QString text;
    QStringList patterns;
};

// Splits "text|pattern|text|pattern" into its entries (a trailing text without pattern is dropped).
std::vector<FileFilter> parseFilter(const QString& filter);

// Tells whether the file name (without directory) matches one of the patterns, ignoring case; "*.*"
// matches every name, as "*" does.
bool filterAccepts(const FileFilter& filter, const QString& fileName);

class CommonDialog {
  public:
    using Chooser = std::function<std::optional<QString>(const DialogRequest&)>;

    // The owner is the window the dialog is modal to (may be nullptr).
    explicit CommonDialog(QWidget* owner = nullptr) : m_owner(owner) {}

    void setFlags(int flags) { m_flags = flags; }
    int Flags() const { return m_flags; }
    void setFilter(const QString& filter) { m_filter = filter; }
    QString Filter() const { return m_filter; }
    void setCancelError(bool raise) { m_cancelError = raise; }
    bool CancelError() const { return m_cancelError; }
    void setDialogTitle(const QString& title) { m_title = title; }
    QString DialogTitle() const { return m_title; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    QString FileName() const { return m_fileName; }
    // Every file the last open dialog with kFlagAllowMultiSelect took, in the order given; else FileName.
    QStringList FileNames() const { return m_fileNames; }
    // The filter entry the dialog shows at first, counted from 1 (0 means the first); after a choice, the
    // entry the user had.
    void setFilterIndex(int index) { m_filterIndex = index; }
    int FilterIndex() const { return m_filterIndex; }

    // Shows the open, save-as or folder dialog and waits for it; the chosen path becomes FileName. A cancel
    // leaves FileName as it was and throws DialogCancelled when CancelError is set.
    void setAction(DialogAction action);

    // Returns the request the next setAction(action) would make.
    DialogRequest request(DialogAction action) const;

    // Builds the Qt dialog that setAction runs for the request (non-native, filters case-insensitive).
    static std::unique_ptr<QFileDialog> buildDialog(const DialogRequest& request, QWidget* owner);

    // Makes this dialog ask `chooser` instead of showing itself (nullopt = cancel); {} undoes it.
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

  private:
    QWidget* m_owner;
    Chooser m_chooser;
    int m_flags = 0;
    QString m_filter;
    bool m_cancelError = false;
    QString m_title;
    QString m_fileName;
    QStringList m_fileNames;
    int m_filterIndex = 0;
};

}  // namespace platform
