// File dialogs on QFileDialog (non-native, so they behave the same everywhere), or a chooser that answers
// instead.
#include "platform/gui/common_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

namespace platform {
namespace {

// Wide enough for the name, size, kind and date columns side by side, without cutting one off.
constexpr QSize kDialogSize{760, 460};

// Sized to be read at once and centred on the window it belongs to, kept on that window's screen.
void placeOver(QFileDialog& dialog, QWidget* owner) {
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
    QSize size = kDialogSize;
    if (room.isValid()) size = size.boundedTo(room.size());
    dialog.resize(size);
    if (owner == nullptr) return;
    QRect box(QPoint(0, 0), size);
    box.moveCenter(owner->window()->frameGeometry().center());
    if (room.isValid()) {
        box.moveLeft(
            std::clamp(box.left(), room.left(), std::max(room.left(), room.right() + 1 - box.width())));
        box.moveTop(
            std::clamp(box.top(), room.top(), std::max(room.top(), room.bottom() + 1 - box.height())));
    }
    dialog.move(box.topLeft());
}

// The detail view, its name column taking the room the others leave.
void showDetails(QFileDialog& dialog) {
    dialog.setViewMode(QFileDialog::Detail);
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (tree == nullptr) return;
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

// Qt's "*.*" wants a dot in the name; the Windows pattern means every file.
QString qtPattern(const QString& pattern) {
    return pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern;
}

QStringList qtNameFilters(const QString& filter) {
    QStringList names;
    for (const FileFilter& entry : parseFilter(filter)) {
        QStringList patterns;
        for (const QString& p : entry.patterns) patterns << qtPattern(p);
        names << entry.text + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return names;
}

// Qt's folder dialog refuses a folder that is not there yet; the window asks to make it instead, as the
// command line's --out makes its folder.
class FileDialog final : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

  protected:
    void accept() override {
        const QStringList chosen = selectedFiles();
        if (fileMode() == QFileDialog::Directory && !chosen.isEmpty() && !QFileInfo::exists(chosen.front())) {
            // Past QFileDialog's own check, which refuses a folder that is not there yet.
            QDialog::accept();  // NOLINT(bugprone-parent-virtual-call)
            return;
        }
        QFileDialog::accept();
    }
};

struct DialogChoice {
    QStringList fileNames;
    int filterIndex = 0;
};

std::optional<DialogChoice> runDialog(const DialogRequest& request, QWidget* owner) {
    std::unique_ptr<QFileDialog> dialog = CommonDialog::buildDialog(request, owner);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    // Without its details shown, the chosen entry is its text alone.
    const QString picked = dialog->selectedNameFilter();
    const QStringList entries = dialog->nameFilters();
    int filter = request.filterIndex;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i] == picked || entries[i].startsWith(picked + QStringLiteral(" ("))) filter = i + 1;
    }
    return DialogChoice{chosen, filter};
}

}  // namespace

std::vector<FileFilter> parseFilter(const QString& filter) {
    std::vector<FileFilter> entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter entry;
        entry.text = parts[i];
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            entry.patterns << p.trimmed();
        }
        entries.push_back(entry);
    }
    return entries;
}

bool filterAccepts(const FileFilter& filter, const QString& fileName) {
    for (const QString& pattern : filter.patterns) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(qtPattern(pattern)),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(fileName).hasMatch()) return true;
    }
    return false;
}

DialogRequest CommonDialog::request(DialogAction action) const {
    return DialogRequest{action, m_title, m_filter, m_flags, m_fileName, m_filterIndex};
}

void CommonDialog::setAction(DialogAction action) {
    const DialogRequest req = request(action);
    std::optional<DialogChoice> chosen;
    if (m_chooser) {
        // A chooser answers with a name only; the filter stays as it was set.
        if (const std::optional<QString> name = m_chooser(req)) {
            const bool several = req.action == DialogAction::Open && (req.flags & kFlagAllowMultiSelect) != 0;
            chosen = DialogChoice{several ? name->split(u'\n', Qt::SkipEmptyParts) : QStringList{*name},
                                  req.filterIndex};
        }
    } else {
        chosen = runDialog(req, m_owner);
    }
    if (!chosen || chosen->fileNames.isEmpty() || chosen->fileNames.front().isEmpty()) {
        if (m_cancelError) throw DialogCancelled();
        return;
    }
    m_fileName = chosen->fileNames.front();
    m_fileNames = chosen->fileNames;
    m_filterIndex = chosen->filterIndex;
}

std::unique_ptr<QFileDialog> CommonDialog::buildDialog(const DialogRequest& request, QWidget* owner) {
    std::unique_ptr<QFileDialog> dialog = std::make_unique<FileDialog>(owner, request.title);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    // Patterns like "*.EXE" must find app.exe too, as they do where these filters come from.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    const QStringList nameFilters = qtNameFilters(request.filter);
    if (!nameFilters.isEmpty()) dialog->setNameFilters(nameFilters);
    // The filter texts already name their patterns; Qt would show them a second time.
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    // Chosen once the texts are final: hiding the details sets the entries anew.
    if (request.filterIndex >= 1 && request.filterIndex <= nameFilters.size()) {
        dialog->selectNameFilter(nameFilters.at(request.filterIndex - 1));
    }
    if (request.action == DialogAction::Folder) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        if (!request.fileName.isEmpty() && QFileInfo(request.fileName).isDir()) {
            dialog->setDirectory(request.fileName);
        }
        return dialog;
    }
    if (request.action == DialogAction::SaveAs) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, (request.flags & kFlagOverwritePrompt) == 0);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        // The program reports a missing file itself, so the dialog takes any name; several can only
        // be chosen among those there.
        dialog->setFileMode((request.flags & kFlagAllowMultiSelect) != 0 ? QFileDialog::ExistingFiles
                                                                         : QFileDialog::AnyFile);
    }
    placeOver(*dialog, owner);
    showDetails(*dialog);
    if (!request.fileName.isEmpty()) {
        const QFileInfo start(request.fileName);
        if (start.absoluteDir().exists()) dialog->setDirectory(start.absolutePath());
        dialog->selectFile(start.fileName());
    }
    return dialog;
}

}  // namespace platform
